#include "scenes/economy_panels.h"

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "menu/check_daily_bonuns.h"
#include "menu/daily_bonus_ui_controller.h"
#include "menu/energy_system.h"
#include "menu/free_cash_panel.h"
#include "menu/game_state_panel.h"
#include "menu/graphics_option.h"
#include "menu/options_ui_controller.h"

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/device/data_rules.h"
#include "platform/device/json_file.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/menu_palette.h"
#include "scenes/scene_kit.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

using kit::call;
using kit::hudButton;
using kit::label;
using kit::uiElement;
using namespace menu_palette;

const Color kOn{0.3f, 0.75f, 0.35f, 0.95f};

// Redraws what the components keep as state but the renderer cannot show by itself (the
// switch pictures, which day is due), once a frame.
class EconomyLook : public Behaviour {
 public:
  std::vector<std::function<void()>> refreshers;
  void Update() override {
    for (auto& refresh : refreshers)
      refresh();
  }
};

GameObject* overlay(const std::string& name, GameObject* parent) {
  GameObject* p = kit::hidden(name, parent);
  p->addComponent<RectTransform>().stretch();
  p->addComponent<Image>().color = Color{0, 0, 0, 0.6f};
  return p;
}

// A switch or check box: its image's sprite names the state; the caption and colour follow.
Image& switchImage(EconomyLook& look, GameObject* button, const std::string& name,
                   const std::string* onSprite) {
  Image& image = *button->getComponent<Image>();
  Ref<Image> ref(&image);
  Ref<Text> caption(button->getComponentInChildren<Text>(true));
  look.refreshers.push_back([ref, caption, name, onSprite] {
    if (!ref || !caption) return;
    bool on = ref->sprite == *onSprite;
    ref->color = on ? kOn : kQuiet;
    caption->text = name + (on ? ": On" : ": Off");
  });
  return image;
}

// Opened by the main menu's Settings button.
void buildOptions(GameObject* canvas, EconomyLook& look) {
  GameObject* panel = overlay("OptionsPanel", canvas);
  kit::TextPanel box =
      kit::textPanel("Box", panel, {900, 940}, {0.5f, 0.5f}, {0, 0}, kPopUp, "Options");
  auto& options = panel->addComponent<OptionsUIController>();
  auto button = [&](const std::string& name, float y, std::function<void()> click) {
    return hudButton(name, box.panel, {560, 96}, {0.5f, 0.5f}, {0, y}, name, std::move(click),
                     kQuiet, 42);
  };
  OptionsUIController* o = &options;
  options.music_Img = &switchImage(
      look, button("Music", 190, call(o, [](OptionsUIController& c) { c.MusicClicked(); })),
      "Music", &o->btnOn_Img);
  options.sound_Img = &switchImage(
      look, button("Sound", 80, call(o, [](OptionsUIController& c) { c.SoundClicked(); })), "Sound",
      &o->btnOn_Img);
  options.tilt_Img = &switchImage(
      look, button("Tilt", -50, call(o, [](OptionsUIController& c) { c.CheckBoxClicked("tilt"); })),
      "Tilt steering", &o->checkboxOn);
  options.button_Img =
      &switchImage(look,
                   button("Buttons", -160,
                          call(o, [](OptionsUIController& c) { c.CheckBoxClicked("buttons"); })),
                   "Steering buttons", &o->checkboxOn);
  // The Graphics choice goes round Auto, High, Medium and Low (GraphicsOption).
  auto& graphics = panel->addComponent<GraphicsOption>();
  graphics.caption =
      button("Graphics", -270, call(&graphics, [](GraphicsOption& g) { g.Clicked(); }))
          ->getComponentInChildren<Text>(true);
  Ref<GameObject> panelRef(panel);
  hudButton("Back", box.panel, {260, 96}, {0.5f, 0}, {0, 70}, "Back",
            call(o,
                 [panelRef](OptionsUIController& c) {
                   c.BackPressed();
                   if (panelRef) panelRef->setActive(false);
                 }),
            kButton, 44);
}

void buildEnergy(GameObject* home, const EconomySettings& settings) {
  GameObject* box = uiElement("EnergyBox", home, {300, 70}, {0, 1}, {800, -70}, kPanel);
  GameObject* fill = uiElement("EnergyBar", box, {280, 50}, {0.5f, 0.5f}, {0, 0}, kOn);
  Image* bar = fill->getComponent<Image>();
  bar->fillMethod = Image::FillMethod::Horizontal;
  label(box, "Energy", 34);
  auto& energy = box->addComponent<EnergySystem>();
  energy.filler = bar;
  energy.totalEnergy = settings.totalEnergy;
}

// The free-cash pop-up is a hidden template; each opening makes a copy, which removes
// itself when its main panel is closed.
void buildFreeCash(GameObject* canvas, GameObject* home, const EconomySettings& settings) {
  GameObject* popUp = overlay("FreeCashPopUp", canvas);
  auto& cash = popUp->addComponent<FreeCashPanel>();
  cash.TimerReward = settings.timerReward;
  cash.TimeInSecondsToRewardAfter = settings.timerSeconds;
  cash.videoReward = settings.videoReward;
  FreeCashPanel* c = &cash;
  kit::TextPanel main =
      kit::textPanel("MainPanel", popUp, {1000, 660}, {0.5f, 0.5f}, {0, 0}, kPopUp, "");
  main.panel->setActive(false);
  cash.Panels.push_back({main.panel, main.title, 0.05f});
  cash.FreeCashTimeTxt = main.body;
  main.body->transform().parent()->setLocalPosition({0, 90, 0});
  hudButton("CollectBtn", main.panel, {560, 96}, {0.5f, 0.5f}, {0, -70},
            "Collect " + std::to_string(cash.TimerReward) + " Cash",
            call(c, [](FreeCashPanel& p) { p.CollectTimerReward(); }), kButton, 42);
  hudButton("VideoBtn", main.panel, {560, 96}, {0.5f, 0.5f}, {0, -180},
            "Watch video: " + std::to_string(cash.videoReward) + " Cash",
            call(c,
                 [](FreeCashPanel& p) {
                   p.OpenPanel("VideoCashPanel");
                   p.VideoRewards();
                 }),
            kQuiet, 42);
  hudButton("CloseBtn", main.panel, {120, 90}, {1, 1}, {-80, -60}, "X",
            call(c, [](FreeCashPanel& p) { p.ClosePanel("MainPanel"); }), kQuiet, 48);
  for (const char* name :
       {"VideoCashPanel", "TimerRewardPanel_timer_running", "TimerRewardPanel_No_Timer"}) {
    kit::TextPanel sub =
        kit::textPanel(name, popUp, {1000, 660}, {0.5f, 0.5f}, {0, 0}, kPopUp, "Free Cash");
    sub.panel->setActive(false);
    std::string panelName = name;
    hudButton("OkBtn", sub.panel, {240, 90}, {0.5f, 0}, {0, 70}, "OK",
              call(c, [panelName](FreeCashPanel& p) { p.ClosePanel(panelName); }), kButton, 42);
    cash.Panels.push_back({sub.panel, sub.body, 0.03f});
  }
  // The template stays hidden, so its own component never starts.
  Ref<GameObject> templ(popUp);
  Ref<GameObject> canvasRef(canvas);
  hudButton(
      "FreeCashBtn", home, {300, 90}, {0, 1}, {180, -290}, "Free Cash",
      [templ, canvasRef] {
        if (!templ || !canvasRef) return;
        // One pop-up at a time.
        for (Transform* t : canvasRef->transform().children()) {
          if (t->gameObject().name() == "FreeCashPopUp(Clone)") return;
        }
        GameObject* copy = instantiate(*templ, canvasRef.get());
        copy->setActive(true);
      },
      kPanel, 38);
}

void buildDailyBonus(GameObject* canvas, GameObject* home, EconomyLook& look,
                     const EconomySettings& settings) {
  // The calendar opens by itself at a menu start; it sits between the economy's column and
  // the mission modes, above the bottom bar, with no screen-wide shade, so every button of
  // the menu stays usable while it is open.
  GameObject* popUp = kit::hidden("DailyBonus", canvas);
  popUp->addComponent<RectTransform>().stretch();
  kit::TextPanel box =
      kit::textPanel("Box", popUp, {780, 640}, {0, 0.5f}, {735, 75}, kPopUp, "Daily Bonus");
  auto& calendar = popUp->addComponent<DailyBonusUiController>();
  calendar.RewardAmount = settings.dailyRewards;
  calendar.CoinSound = Content::clip("star");
  std::vector<Ref<Text>> captions;
  for (int i = 0; i < CheckDailyBonuns::kDays; ++i) {
    // Days 1 to 4 on the top row, 5 to 7 under them.
    float x = i < 4 ? -285.0f + 190.0f * static_cast<float>(i) : -190.0f + 190.0f * (i - 4);
    float y = i < 4 ? 100.0f : -160.0f;
    GameObject* day =
        uiElement("Day" + std::to_string(i + 1), box.panel, {175, 220}, {0.5f, 0.5f}, {x, y}, kDim);
    auto& button = day->addComponent<Button>();
    int d = i + 1;
    DailyBonusUiController* ui = &calendar;
    button.onClick.addListener(call(ui, [d](DailyBonusUiController& u) {
      switch (d) {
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
    }));
    // Child 0 is the collected mark, child 1 holds the amount.
    GameObject* mark = uiElement("Collected", day, {170, 60}, {0.5f, 0}, {0, 40}, Color::clear());
    label(mark, "Collected", 28).color = kGold;
    mark->setActive(false);
    GameObject* amount = uiElement("Amount", day, {170, 80}, {0.5f, 0.5f}, {0, 0}, Color::clear());
    label(amount, "", 44);
    GameObject* name = uiElement("Name", day, {170, 60}, {0.5f, 1}, {0, -40}, Color::clear());
    captions.push_back(&label(name, "Day " + std::to_string(d), 32));
    calendar.RewardImages.push_back(&button);
  }
  hudButton("CloseBtn", box.panel, {120, 90}, {1, 1}, {-80, -60}, "X",
            call(&calendar, [](DailyBonusUiController& u) { u.ClosePress(); }), kQuiet, 42);
  // Today's button is gold and says "Collect"; collected days are dimmed.
  Ref<DailyBonusUiController> ui(&calendar);
  look.refreshers.push_back([ui, captions] {
    if (!ui) return;
    for (std::size_t i = 0; i < ui->RewardImages.size(); ++i) {
      Button* b = ui->RewardImages[i].get();
      GameObject* mark = ui->collectedMark(static_cast<int>(i));
      if (!b || !mark || !captions[i]) continue;
      bool today = b->interactable;
      b->getComponent<Image>()->color = today ? kButton : mark->activeSelf() ? kDim : kPanel;
      captions[i]->text = today ? "Collect" : "Day " + std::to_string(i + 1);
    }
  });
  popUp->setActive(false);

  GameObject* checker = GameObject::create("DailyBonusCheck", canvas);
  auto& check = checker->addComponent<CheckDailyBonuns>();
  check.DailyBonus = popUp;
  // The home button opens the calendar; when a day has become due since the menu started
  // (the clock moved on while in the menu), that day's button is made usable too.
  hudButton("DailyBonusBtn", home, {300, 90}, {0, 1}, {180, -190}, "Daily Bonus",
            call(&check,
                 [](CheckDailyBonuns& c) {
                   c.ShowDailyBonusPopUp();
                   if (CheckDailyBonuns::bonusDue()) c.ShowRewardButton();
                 }),
            kPanel, 38);
}

void buildLuckyLevel(GameObject* home, const EconomySettings& settings) {
  GameObject* box = uiElement("LuckyLevel", home, {300, 130}, {0, 1}, {180, -510}, kPanel);
  GameObject* heading = uiElement("Heading", box, {300, 50}, {0.5f, 1}, {0, -30}, Color::clear());
  label(heading, "Lucky bonus", 32).color = kGold;
  GameObject* text = uiElement("BonusText", box, {300, 60}, {0.5f, 0}, {0, 35}, Color::clear());
  auto& lucky = box->addComponent<GameStatePanel>();
  lucky.luckyLevels = settings.luckyLevels;
  lucky.ref_BonusText = &label(text, "", 34);
}

}  // namespace

const DataRule& economyFileRules() {
  constexpr double kMaxCash = 1'000'000;
  static const DataRule rules = DataRule::object({
      {"dailyRewards", DataRule::list(DataRule::integer(0, kMaxCash), CheckDailyBonuns::kDays,
                                      CheckDailyBonuns::kDays)},
      {"luckyLevels", DataRule::list(DataRule::integer(1, 10), 1)},
      {"timerReward", DataRule::integer(0, kMaxCash)},
      {"timerSeconds", DataRule::number(1, 7 * 86400)},
      {"videoReward", DataRule::integer(0, kMaxCash)},
      {"totalEnergy", DataRule::number(1, 1000)},
  });
  return rules;
}

std::optional<DataFileError> loadEconomySettings(const std::filesystem::path& file,
                                                 EconomySettings& out) {
  nlohmann::json doc;
  if (auto e = readJsonFile(file, economyFileRules(), doc)) return e;
  // The rules have checked every value present; a missing key keeps its default.
  EconomySettings s;
  if (doc.contains("dailyRewards")) s.dailyRewards = doc["dailyRewards"].get<std::vector<int>>();
  if (doc.contains("luckyLevels")) s.luckyLevels = doc["luckyLevels"].get<std::vector<int>>();
  if (doc.contains("timerReward")) s.timerReward = doc["timerReward"].get<int>();
  if (doc.contains("timerSeconds")) s.timerSeconds = doc["timerSeconds"].get<float>();
  if (doc.contains("videoReward")) s.videoReward = doc["videoReward"].get<int>();
  if (doc.contains("totalEnergy")) s.totalEnergy = doc["totalEnergy"].get<float>();
  out = s;
  return std::nullopt;
}

void buildEconomyPanels(GameObject* canvas, GameObject* home) {
  EconomySettings settings;
  // A bad file is reported and the built-in amounts are used.
  if (auto e = loadEconomySettings(Content::file("economy.json"), settings)) {
    Log::error(e->text());
  }
  auto& look = GameObject::create("EconomyLook", canvas)->addComponent<EconomyLook>();
  buildEnergy(home, settings);
  buildDailyBonus(canvas, home, look, settings);
  buildFreeCash(canvas, home, settings);
  buildOptions(canvas, look);
  buildLuckyLevel(home, settings);
}

}  // namespace ape
