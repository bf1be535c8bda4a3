#include "scenes/daily_bonus_panel.h"

#include <string>
#include <vector>

#include "menu/check_daily_bonuns.h"
#include "menu/daily_bonus_ui_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/economy_look.h"
#include "scenes/icon_tile.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

using kit::call;

void collect(DailyBonusUiController& u, int day) {
  switch (day) {
    case 1:
      u.RewardCollected_Day1();
      break;
    case 2:
      u.RewardCollected_Day2();
      break;
    case 3:
      u.RewardCollected_Day3();
      break;
    case 4:
      u.RewardCollected_Day4();
      break;
    case 5:
      u.RewardCollected_Day5();
      break;
    case 6:
      u.RewardCollected_Day6();
      break;
    default:
      u.RewardCollected_Day7();
      break;
  }
}

// Day `d`'s button: days 1 to 4 on the top row, 5 to 7 under them. Child 0 is the collected
// mark, child 1 holds the amount (the cash icon comes after them); returns the day's name
// caption.
Ref<Text> day(GameObject* box, DailyBonusUiController& calendar, int d) {
  int i = d - 1;
  float x = i < 4 ? -285.0f + 190.0f * static_cast<float>(i) : -190.0f + 190.0f * (i - 4);
  float y = i < 4 ? 100.0f : -160.0f;
  GameObject* o =
      kit::panel("Day" + std::to_string(d), box, {175, 220}, {0.5f, 0.5f}, {x, y}, "day");
  auto& button = o->addComponent<Button>();
  Theme::current().applyButton(button, nullptr, "day");
  button.onClick.addListener(call(&calendar, [d](DailyBonusUiController& u) { collect(u, d); }));
  GameObject* mark = kit::uiElement("Collected", o, {170, 60}, {0.5f, 0}, {0, 40}, Color::clear());
  kit::text(mark, "Collected", "dayCollected");
  mark->setActive(false);
  kit::caption(o, "Amount", {120, 80}, {0.5f, 0.5f}, {22, 0}, "", "dayAmount");
  Ref<Text> name = &kit::caption(o, "Name", {170, 60}, {0.5f, 1}, {0, -40},
                                 "Day " + std::to_string(d), "dayName");
  // After the children the calendar finds by their place.
  kit::icon("CashIcon", o, "cash", {44, 44}, {0.5f, 0.5f}, {-50, 0}, "gold");
  calendar.RewardImages.push_back(&button);
  return name;
}

// Today's button is gold and says "Collect"; collected days are dimmed.
void dayLook(EconomyLook& look, DailyBonusUiController& calendar,
             const std::vector<Ref<Text>>& captions) {
  const Theme& theme = Theme::current();
  Color today = theme.color("action"), collected = theme.color("dim"), due = theme.color("panel");
  Ref<DailyBonusUiController> ui(&calendar);
  look.refreshers.push_back([ui, captions, today, collected, due] {
    if (!ui) return;
    for (std::size_t i = 0; i < ui->RewardImages.size(); ++i) {
      Button* b = ui->RewardImages[i].get();
      GameObject* mark = ui->collectedMark(static_cast<int>(i));
      if (!b || !mark || !captions[i]) continue;
      bool isToday = b->interactable;
      b->getComponent<Image>()->color = isToday ? today : mark->activeSelf() ? collected : due;
      captions[i]->text = isToday ? "Collect" : "Day " + std::to_string(i + 1);
    }
  });
}

}  // namespace

void buildDailyBonusPanel(GameObject* canvas, GameObject* home, EconomyLook& look,
                          const EconomySettings& settings) {
  // The calendar sits between the economy's column and the mission modes, above the bottom
  // bar, with no screen-wide shade, so every button of the menu stays usable while it is open.
  GameObject* popUp = kit::hidden("DailyBonus", canvas);
  popUp->addComponent<RectTransform>().stretch();
  kit::TextPanel box =
      kit::styledPanel("Box", popUp, {780, 640}, {0, 0.5f}, {735, 75}, "popUp", "Daily Bonus");
  auto& calendar = popUp->addComponent<DailyBonusUiController>();
  calendar.RewardAmount = settings.dailyRewards;
  calendar.CoinSound = Content::clip("star");
  std::vector<Ref<Text>> captions;
  for (int d = 1; d <= CheckDailyBonuns::kDays; ++d)
    captions.push_back(day(box.panel, calendar, d));
  GameObject* close =
      kit::button("CloseBtn", box.panel, {90, 90}, {1, 1}, {-65, -60}, "",
                  call(&calendar, [](DailyBonusUiController& u) { u.ClosePress(); }), "quiet");
  kit::buttonIcon(close, "close");
  dayLook(look, calendar, captions);
  popUp->setActive(false);

  GameObject* checker = GameObject::create("DailyBonusCheck", canvas);
  auto& check = checker->addComponent<CheckDailyBonuns>();
  check.DailyBonus = popUp;
  // The home button opens the calendar; when a day has become due since the menu started
  // (the clock moved on while in the menu), that day's button is made usable too.
  GameObject* open =
      kit::button("DailyBonusBtn", home, {300, 90}, {0, 1}, {180, -190}, "Daily Bonus",
                  call(&check,
                       [](CheckDailyBonuns& c) {
                         c.ShowDailyBonusPopUp();
                         if (CheckDailyBonuns::bonusDue()) c.ShowRewardButton();
                       }),
                  "menuBox");
  kit::buttonIcon(open, "star", "gold");
}

}  // namespace ape
