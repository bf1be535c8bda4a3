// Level selection: the ten levels of the chosen mode, each with its LOCKED mark and stars; a
// press shows the level's description and the Play button, Back returns to the modes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "menu/level_selection.h"
#include "menu/ui_controller.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/icon_tile.h"
#include "scenes/level_data.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

using kit::call;

// What the level grid tells of each of the thirty levels (mode by mode): whether it is a
// kidnapping level and its title, from the level files. menu.json may list more kidnapping
// levels; a level it does not list still counts when its file says so.
struct LevelFact {
  bool kidnapping = false;
  std::string title;
};
using LevelFacts = std::vector<LevelFact>;

std::shared_ptr<const LevelFacts> levelFacts(const MenuTexts& texts) {
  auto facts = std::make_shared<LevelFacts>(30);
  LevelSet set = loadLevels(Content::file("levels"));
  for (const DataFileError& e : set.faults)
    Log::warn(e.text());
  for (const LevelData& l : set.levels) {
    if (l.mode < 1 || l.mode > 3 || l.level < 1 || l.level > 10) continue;
    LevelFact& f = (*facts)[static_cast<std::size_t>((l.mode - 1) * 10 + l.level - 1)];
    f.kidnapping = l.kidnapping;
    f.title = l.title;
  }
  for (std::size_t m = 0; m < texts.kidnappingLevels.size() && m < 3; ++m) {
    for (int n : texts.kidnappingLevels[m]) {
      if (n >= 1 && n <= 10) (*facts)[m * 10 + static_cast<std::size_t>(n - 1)].kidnapping = true;
    }
  }
  return facts;
}

// A level's three stars along its button's foot: each "StarK" is the filled star the level
// selection colours (earned, or clear when not), over the outline always shown.
std::vector<Ref<Image>> starRow(GameObject* button) {
  GameObject* row = kit::uiElement("Stars", button, {170, 50}, {0.5f, 0}, {0, 34}, Color::clear());
  std::vector<Ref<Image>> stars;
  for (int k = 0; k < LevelSelection::kMaxStars; ++k) {
    Vec2 at{static_cast<float>(k - 1) * 50, 0};
    kit::icon("Outline" + std::to_string(k + 1), row, "star_outline", {44, 44}, {0.5f, 0.5f}, at,
              "starEmpty");
    stars.push_back(&kit::icon("Star" + std::to_string(k + 1), row, "star", {44, 44}, {0.5f, 0.5f},
                               at, "gold"));
  }
  return stars;
}

// Level `n`'s button: its number, its stars and its lock. A locked level still answers a
// press: its description shows and play stays unusable.
void levelButton(GameObject* grid, LevelSelection& levels, int n,
                 const std::shared_ptr<const LevelFacts>& facts, const Ref<Text>& levelName) {
  int col = (n - 1) % 5;
  int row = (n - 1) / 5;
  Vec2 at{(static_cast<float>(col) - 2) * 200, row == 0 ? 115.0f : -115.0f};
  GameObject* button = kit::button(
      "Level" + std::to_string(n), grid, {180, 200}, {0.5f, 0.5f}, at, std::to_string(n),
      call(&levels,
           [n, facts, levelName](LevelSelection& sel) {
             int m = std::clamp(UIController::SelectedMissionMode, 1, 3);
             const LevelFact& fact = facts->at(static_cast<std::size_t>(m - 1) * 10 + n - 1);
             sel.isKidnappingLevel(fact.kidnapping);
             sel.LevelsClick(n);
             if (levelName) levelName->text = fact.title;
           }),
      "level");
  levels.levelStarsList.push_back(starRow(button));
  // A locked level is dimmed under a cover with the lock as a badge in its top corner.
  GameObject* lock = kit::panel("Lock", button, {0, 0}, {0, 0}, {0, 0}, "lock");
  lock->getComponent<RectTransform>()->stretch();
  lock->getComponent<Image>()->cornerRadius = Theme::current().button("level").cornerRadius;
  kit::icon("LockIcon", lock, "lock", {46, 46}, {1, 1}, {-32, -32}, "white");
  levels.levelList.push_back(button);
  levels.levelLockList.push_back(lock);
}

// The chosen level's description: its number, its title and what kind of level it is, and
// why it is locked when it is.
void description(GameObject* panel, LevelSelection& levels, kit::TextPanel& box,
                 const MenuTexts& texts) {
  box.panel->setActive(false);
  levels.DiscriptionPanel = box.panel;
  levels.levelNumber = box.title;
  GameObject* body = &box.body->gameObject();
  GameObject* other =
      kit::uiElement("TextBundle2", body, {560, 300}, {0.5f, 0.5f}, {0, 0}, Color::clear());
  kit::text(other, texts.levelDescription, "levelText");
  GameObject* kidnap =
      kit::uiElement("TextBundle1", body, {560, 300}, {0.5f, 0.5f}, {0, 0}, Color::clear());
  kit::text(kidnap, texts.kidnappingDescription, "levelText");
  kidnap->setActive(false);
  levels.textBundle1 = kidnap;
  levels.textBundle2 = other;
  GameObject* play = kit::button(
      "Play", panel, {360, 120}, {1, 0}, {-240, 110 + kit::bannerLift()}, "Play", [] {}, "action",
      "play");
  kit::buttonIcon(play, "play");
  play->setActive(false);
  levels.playBtn = play;
  play->getComponent<Button>()->onClick.addListener(
      call(&levels, [](LevelSelection& s) { s.PlayBtnClicked(); }));
  play->getComponent<Button>()->onRefused.addListener(
      call(&levels, [](LevelSelection& s) { s.PlayRefused(); }));
  GameObject* reason =
      kit::uiElement("LockedReason", box.panel, {600, 60}, {0.5f, 0}, {0, 50}, Color::clear());
  levels.lockedReason = &reason->addComponent<Text>();
  Theme::current().applyText(*levels.lockedReason, "lockedReason");
  reason->setActive(false);
}

}  // namespace

void buildLevelSelectionPanel(MainMenuParts& m) {
  GameObject* panel = kit::hidden("LevelSelection", m.canvas);
  panel->addComponent<RectTransform>().stretch();
  Theme::current().applyPanel(panel->addComponent<Image>(), "overlay");
  auto& levels = panel->addComponent<LevelSelection>();
  kit::heading(panel, m.texts.levelTitle, -180, "heading", true);
  GameObject* grid =
      kit::uiElement("Levels", panel, {1000, 500}, {0.5f, 0.5f}, {440, 40}, Color::clear());
  levels.LevelUIPanel = grid;
  const Theme& theme = Theme::current();
  levels.LevelImgList = {theme.color("mode1"), theme.color("mode2"), theme.color("mode3")};
  // An unearned star is the bare outline under a clear filled star.
  levels.starColor = theme.color("gold");
  levels.starUnearnedColor = theme.color("clear");
  std::shared_ptr<const LevelFacts> facts = levelFacts(m.texts);
  kit::TextPanel box = kit::styledPanel("Description", panel, {640, 540}, {0.5f, 0.5f}, {-600, 60},
                                        "menuBox", "Level : 1");
  Ref<Text> levelName =
      &kit::caption(box.panel, "LevelName", {600, 50}, {0.5f, 1}, {0, -115}, "", "levelName");
  for (int n = 1; n <= 10; ++n)
    levelButton(grid, levels, n, facts, levelName);
  description(panel, levels, box, m.texts);
  m.scene.levelPanel = panel;
  m.scene.levelSelection = &levels;

  Ref<GameObject> self(panel), modes(m.scene.modePanel);
  GameObject* back =
      kit::button("Back", panel, {300, 110}, {0, 0}, {200, 110 + kit::bannerLift()}, "Back",
                  call(&levels,
                       [self, modes](LevelSelection& s) {
                         s.BackBtnClicked();
                         if (self) self->setActive(false);
                         if (modes) modes->setActive(true);
                       }),
                  "quiet");
  kit::buttonIcon(back, "back");
  m.scene.menu->levelSelectionUi = panel;
  m.scene.menu->levelSelection = &levels;
}

}  // namespace ape
