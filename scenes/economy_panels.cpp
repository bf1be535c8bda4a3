/*
 * Turns one set of economy amounts into menu panels. The loader checks the JSON file against the
 * shared rules and fills an EconomySettings, which buildEconomyPanels then hands to the builders
 * that need amounts. The energy and lucky-level boxes are built here: each gets a component whose
 * output fields point at the image or text made for it. The daily bonus, free cash and options
 * come from their own builders.
 */
#include "scenes/economy_panels.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "menu/check_daily_bonuns.h"
#include "menu/energy_system.h"
#include "menu/game_state_panel.h"
#include "platform/core/log.h"
#include "platform/device/data_rules.h"
#include "platform/device/json_file.h"
#include "platform/ui/image.h"
#include "scenes/content.h"
#include "scenes/daily_bonus_panel.h"
#include "scenes/economy_look.h"
#include "scenes/free_cash_pop_up.h"
#include "scenes/icon_tile.h"
#include "scenes/options_panel.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

// The energy bar at the top of the home screen's economy column: the bolt, then the bar
// with the amount on it ("7/10").
void buildEnergy(GameObject* home, const EconomySettings& settings) {
  GameObject* box = kit::panel("EnergyBox", home, {320, 90}, {0, 1}, {810, -70}, "menuBox");
  kit::icon("EnergyIcon", box, "energy", {60, 60}, {0, 0.5f}, {45, 0}, "gold");
  GameObject* back = kit::panel("EnergyBack", box, {226, 46}, {1, 0.5f}, {-133, 0}, "barBack");
  // The fill has the size and centre of its back, so a full bar covers it exactly.
  GameObject* fill = kit::uiElement("EnergyBar", back, {226, 46}, {0.5f, 0.5f}, {0, 0},
                                    Theme::current().color("on"));
  Image* bar = fill->getComponent<Image>();
  bar->fillMethod = Image::FillMethod::Horizontal;
  // Both images need the same corner radius, or the fill's corners would show outside the rounded
  // back.
  bar->cornerRadius = Theme::current().panel("barBack").cornerRadius;
  auto& energy = box->addComponent<EnergySystem>();
  energy.filler = bar;
  energy.amount = &kit::text(back, "", "energy", "EnergyText");
  energy.totalEnergy = settings.totalEnergy;
}

// The next lucky level, at the foot of the economy column.
void buildLuckyLevel(GameObject* home, const EconomySettings& settings) {
  GameObject* box = kit::panel("LuckyLevel", home, {300, 130}, {0, 1}, {180, -510}, "menuBox");
  kit::caption(box, "Heading", {300, 50}, {0.5f, 1}, {0, -30}, "Lucky bonus", "luckyHeading");
  GameObject* text =
      kit::uiElement("BonusText", box, {300, 60}, {0.5f, 0}, {0, 35}, Color::clear());
  // The component sits on the box and writes to a text on a child, so the box can be moved without
  // rewiring.
  auto& lucky = box->addComponent<GameStatePanel>();
  lucky.luckyLevels = settings.luckyLevels;
  lucky.ref_BonusText = &kit::text(text, "", "luckyText");
}

}  // namespace

const DataRule& economyFileRules() {
  // This cap fits an int, so the loader's get<int>() cannot overflow on a cash amount that passed
  // the rules.
  constexpr double kMaxCash = 1'000'000;
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // kDays is given as both the lower and the upper length of dailyRewards, so a list that is one
  // day short is refused. The timer may last at most a week, 604800 seconds.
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
  // Assigned last, once every key has been read, so an early return above cannot leave `out` half
  // filled.
  out = s;
  return std::nullopt;
}

void buildEconomyPanels(GameObject* canvas, GameObject* home) {
  EconomySettings settings;
  // A bad file is reported and the built-in amounts are used.
  if (auto e = loadEconomySettings(Content::file("economy.json"), settings)) {
    Log::error(e->text());
  }
  // Made before the daily-bonus and options builders, which add refreshers to it. It hangs on the
  // canvas because `home` hides while a menu screen is open.
  auto& look = GameObject::create("EconomyLook", canvas)->addComponent<EconomyLook>();
  buildEnergy(home, settings);
  buildDailyBonusPanel(canvas, home, look, settings);
  buildFreeCashPopUp(canvas, home, settings);
  buildOptionsPanel(canvas, look);
  buildLuckyLevel(home, settings);
}

}  // namespace ape
