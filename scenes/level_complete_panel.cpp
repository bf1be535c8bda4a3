/*
 * Lays out the level-complete screen as a tree of widgets and hands them to the two components
 * that work them. LevelCompleteUI comes from endPanel together with the panel and receives the
 * stars and the result captions; GameStatePanel is added to the lucky-bonus row and receives that
 * row's widgets and the congratulations box. Values start as empty text and stars start clear, so
 * no result shows until a component writes one. The panel has to exist before the helpers run,
 * since each hangs its widgets under it. Button presses travel through call() to a method of the
 * component they are bound to.
 */
#include "scenes/level_complete_panel.h"

#include <string>

#include "menu/game_state_panel.h"
#include "mission/level_complete_ui.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "scenes/content.h"
#include "scenes/economy_panels.h"
#include "scenes/end_panel.h"
#include "scenes/icon_tile.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

using kit::call;
using kit::caption;

// The stars of the attempt under the title, filled one by one as the panel shows: each
// "StarK" is a filled star, clear until earned, over its outline; the middle one higher.
void stars(GameObject* panel, LevelCompleteUI& complete) {
  const Theme& theme = Theme::current();
  complete.starOn = theme.color("gold");
  complete.starOff = theme.color("clear");
  // For k = 0, 1, 2 the stars stand at x = -110, 0 and 110; the outer two are 80 wide at y 210,
  // the middle one 96 wide at y 222.
  for (int k = 0; k < 3; ++k) {
    float side = k == 1 ? 96.0f : 80.0f;
    Vec2 at{static_cast<float>(k - 1) * 110, k == 1 ? 222.0f : 210.0f};
    std::string n = std::to_string(k + 1);
    kit::icon("Outline" + n, panel, "star_outline", {side, side}, {0.5f, 0.5f}, at, "starEmpty");
    Image& star = kit::icon("Star" + n, panel, "star", {side, side}, {0.5f, 0.5f}, at, "clear");
    // Pushed from left to right, so index 0 of starImages is "Star1"; whoever fills the stars by
    // index relies on this order.
    complete.starImages.push_back(&star);
  }
}

// The bonus breakdown on the left (a name, the value the screen fills in), the cash earned
// and the time taken on the right.
void results(GameObject* panel, LevelCompleteUI& complete) {
  const char* names[] = {"Level bonus", "Star bonus", "Ring bonus", "Total"};
  // Addresses of the component's own fields, so the loop below can bind each caption it makes. The
  // order has to match `names`, or a value would appear beside the wrong label.
  Ref<Text>* values[] = {&complete.levelBonus_lbl, &complete.starCollectBonus_lbl,
                         &complete.ringBonus_lbl, &complete.totalBonus_lbl};
  for (int i = 0; i < 4; ++i) {
    // The rows fall at y = 130, 70 and 10; the total would come at -50, but the extra 12 sets it
    // apart at -62, the height the score icon below uses too.
    float y = 130.0f - 60.0f * static_cast<float>(i) - (i == 3 ? 12.0f : 0.0f);
    const char* style = i == 3 ? "bonusTotal" : "bonusLine";
    caption(panel, std::string(names[i]) + "Name", {330, 55}, {0.5f, 0.5f}, {-330, y}, names[i],
            style);
    *values[i] = &caption(panel, std::string(names[i]) + "Value", {180, 55}, {0.5f, 0.5f}, {-80, y},
                          "", style);
  }
  // The total goes to the score.
  kit::icon("ScoreIcon", panel, "score", {46, 46}, {0.5f, 0.5f}, {-425, -62}, "gold");
  caption(panel, "CashName", {330, 50}, {0.5f, 0.5f}, {290, 130}, "Cash earned", "resultName");
  kit::icon("CashIcon", panel, "cash", {52, 52}, {0.5f, 0.5f}, {235, 75}, "gold");
  complete.cashEarned_lbl =
      &caption(panel, "CashValue", {180, 60}, {0.5f, 0.5f}, {340, 75}, "", "resultValue");
  caption(panel, "TimeName", {330, 50}, {0.5f, 0.5f}, {290, 10}, "Time", "resultName");
  complete.timeTaken_lbl =
      &caption(panel, "TimeValue", {330, 60}, {0.5f, 0.5f}, {290, -45}, "", "resultValue");
}

// The lucky-level bonus: usable only when the level just won is the next lucky one.
void luckyBonus(GameObject* panel) {
  EconomySettings economy;
  // A fault in the file is logged and building goes on with what `economy` then holds, so the
  // panel still appears.
  if (auto e = loadEconomySettings(Content::file("economy.json"), economy)) Log::error(e->text());
  GameObject* row =
      kit::uiElement("LuckyBonus", panel, {1000, 90}, {0.5f, 0.5f}, {0, -150}, Color::clear());
  auto& lucky = row->addComponent<GameStatePanel>();
  lucky.isLevelClearState = true;
  lucky.luckyLevels = economy.luckyLevels;
  caption(row, "Title", {300, 80}, {0.5f, 0.5f}, {-330, 0}, "Lucky bonus", "bonusLine");
  lucky.ref_BonusText =
      &caption(row, "BonusText", {300, 80}, {0.5f, 0.5f}, {-40, 0}, "", "bonusLine");
  // Parented to the whole panel and not to the bonus row, so the box is centred on the panel and
  // is shown or hidden apart from the row.
  kit::TextPanel congrats = kit::styledPanel("CongratsPanel", panel, {800, 420}, {0.5f, 0.5f},
                                             {0, 0}, "congrats", "CONGRATULATIONS", "");
  congrats.panel->setActive(false);
  lucky.ref_congratsPanel = congrats.panel;
  lucky.ref_bonusMsg = congrats.body;
  GameObject* prize = kit::uiElement("Prize", congrats.panel, {90, 90}, {0.5f, 1}, {0, -140},
                                     Theme::current().color("prize"));
  lucky.ref_inventory = prize->getComponent<Image>();
  lucky.ref_inventorySprites = {"prize_1", "prize_2", "prize_3", "prize_4"};
  GameObject* bonusBtn =
      kit::button("BonusBtn", row, {260, 80}, {0.5f, 0.5f}, {300, 0}, "BONUS",
                  call(&lucky, [](GameStatePanel& l) { l.showRewardPOP(); }), "quiet", "button40");
  kit::buttonIcon(bonusBtn, "star", "gold");
  lucky.ref_Bonus_btn = bonusBtn->getComponent<Button>();
  // The button starts unusable, and a press in that state is answered through onRefused by
  // bonusRefused, while a usable button runs showRewardPOP. Both handlers belong to the same
  // GameStatePanel, which also holds the button.
  lucky.ref_Bonus_btn->setInteractable(false);
  lucky.ref_Bonus_btn->onRefused.addListener(
      call(&lucky, [](GameStatePanel& l) { l.bonusRefused(); }));
  kit::button("OkBtn", congrats.panel, {240, 90}, {0.5f, 0}, {0, 70}, "OK",
              call(&lucky, [](GameStatePanel& l) { l.disableCongratsPanel(); }), "action");
}

}  // namespace

GameObject* buildLevelCompletePanel(GameObject* canvas) {
  // endPanel yields both the panel and a pointer to its LevelCompleteUI; the helpers fill that
  // component through a reference, and the buttons below keep the pointer for their callbacks.
  auto [panel, complete] =
      endPanel<LevelCompleteUI>(canvas, "LevelComplete", "levelComplete", "LEVEL COMPLETE");
  stars(panel, *complete);
  results(panel, *complete);
  luckyBonus(panel);
  // Solid buttons, NEXT the brightest: see-through ones looked switched off.
  kit::buttonIcon(kit::button("NextBtn", panel, {260, 100}, {0.5f, 0}, {300, 90}, "NEXT",
                              call(complete, [](LevelCompleteUI& c) { c.NextPressed(); }), "next"),
                  "play");
  kit::button("ReplayBtn", panel, {260, 100}, {0.5f, 0}, {0, 90}, "REPLAY",
              call(complete, [](LevelCompleteUI& c) { c.Replay(); }), "endButton");
  kit::button("HomeBtn", panel, {260, 100}, {0.5f, 0}, {-300, 90}, "HOME",
              call(complete, [](LevelCompleteUI& c) { c.Home(); }), "endButton");
  return panel;
}

}  // namespace ape
