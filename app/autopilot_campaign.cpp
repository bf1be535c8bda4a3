/*
 * Walks a player's route through the splash, menu and level scenes by tapping buttons found by
 * path, and compares the store with the labels on the way. Update() runs the clocks, clears
 * overlays and hands the frame to the active scene's handler. A handler makes at most one tap and
 * is called again next frame, so progress lives in fields. played_ carries a finished level from
 * levelFrame() through the panel, menu and grid checks to report(), while next_ moves on when the
 * panel's next button is tapped. Both the normal end and stop() go through finish(), which sets
 * done_. CampaignFolder picks the data folder and later deletes or keeps a temporary one.
 */
#include "app/autopilot_campaign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "menu/level_selection.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scenes.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

constexpr float kTapPause = 0.5f;     // a look at what a tap did before the next one
constexpr float kSceneSettle = 1.0f;  // a new scene's first second is watched, not pressed
// Measured in unscaled time, so a paused game still runs into it. Taps, scene changes, adverts, a
// filling loading bar and a level in play set the count back to zero.
constexpr float kStallSeconds = 90.0f;
constexpr int kCashPerLevel = 50;  // the level-complete award per running level number
constexpr int kMaxStars = 3;

bool shown(const std::string& path) {
  return UiPointer::findPath(path) != nullptr;
}

// The text of the label at or under `object`, or nothing.
const Text* labelOf(GameObject* object) {
  return object != nullptr ? object->getComponentInChildren<Text>() : nullptr;
}

// The whole number a label shows, or nothing when it shows something else.
std::optional<long long> number(const Text* label) {
  if (label == nullptr || label->text.empty()) return std::nullopt;
  char* end = nullptr;
  // The parse has to end at the end of the text: "300" gives 300, while "300 pts" or "1,200" gives
  // nothing.
  long long v = std::strtoll(label->text.c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return v;
}

std::optional<long long> numberAt(const std::string& path) {
  return number(labelOf(UiPointer::findPath(path)));
}

std::string levelName(int mode, int level) {
  return std::to_string(mode) + ":" + std::to_string(level);
}

}  // namespace

void AutopilotCampaign::Awake() {
  // The level list, next_ and played_ have to outlive the scene they were filled in; without this
  // the object would go with the first scene change.
  dontDestroyOnLoad(&gameObject());
}

bool AutopilotCampaign::press(const std::string& path) {
  // False covers a running pause, a missing button and a covered one alike. Callers change their
  // state only on true and otherwise try again on a later frame.
  if (tapWait_ > 0) return false;
  GameObject* button = UiPointer::findPath(path);
  if (button == nullptr) return false;
  if (!Autopilot::tap(button)) {
    // Remembering the path keeps a button that stays covered from logging the same message each
    // frame; stop() also names it when the run stalls.
    if (covered_ != path) Log::debug("campaign: ", path, " shows but something covers it");
    covered_ = path;
    return false;
  }
  Log::debug("campaign: tap ", path);
  covered_.clear();
  tapWait_ = kTapPause;
  stalled_ = 0;
  return true;
}

void AutopilotCampaign::Update() {
  if (done_) return;
  // The stretch is read on the first update, so it has to be set before then and must contain at
  // least one level, since front() is taken straight away.
  if (levels_.empty()) {
    levels_ = stretch.levels();
    auto [mode, level] = levels_.front();
    // The saved state the levels before the stretch leave: its first level unlocked.
    if (level > 1) Prefs::current().setInt(PrefKeys::missionMode(mode), level);
  }
  float dt = Time::unscaledDeltaTime();
  tapWait_ -= dt;
  stalled_ += dt;
  std::string scene = Scenes::active().name;
  if (scene != lastScene_) {
    lastScene_ = scene;
    // max() keeps a longer pause that is already running. lastScene_ starts empty, so the first
    // scene gets its settling time too.
    tapWait_ = std::max(tapWait_, kSceneSettle);
    stalled_ = 0;
  }
  // Tested before the handlers run, so a handler that zeroes stalled_ each frame never lets it
  // grow past one frame's time.
  if (stalled_ > kStallSeconds) {
    stop("nothing to press for " + std::to_string(static_cast<int>(kStallSeconds)) +
         " s in scene " + scene + (covered_.empty() ? "" : ", with " + covered_ + " covered"));
    return;
  }
  // While an overlay is up the scene below is left alone, even in frames where the overlay's own
  // button could not be pressed.
  if (dismissOverlays()) return;
  if (scene == "Splash") {
    splashFrame();
  } else if (scene == "MainMenu") {
    menuFrame();
  } else if (scene == "GamePlay") {
    levelFrame();
  }
}

// What covers the screen and has to go first: adverts, the calendar that opens by itself,
// the rate prompt. True while one of them is up.
bool AutopilotCampaign::dismissOverlays() {
  if (shown("HouseAd.Interstitial")) {
    press("HouseAd.Interstitial/CloseButton");  // offered once its countdown has run
    // Zeroed whether or not the tap worked, so waiting for the close button never counts as a
    // stall.
    stalled_ = 0;
    return true;
  }
  if (shown("HouseAd.Rewarded")) {
    stalled_ = 0;  // a video plays to its end
    return true;
  }
  if (shown("MenuCanvas/DailyBonus")) {
    // The stall clock keeps running here and for the rate prompt, so one that cannot be closed
    // ends the campaign after 90 s.
    press("MenuCanvas/DailyBonus/Box/CloseBtn");
    return true;
  }
  for (const char* prompt : {"RateUsPopup/PopUp", "RateUsPopup/PopUpDefault"}) {
    if (shown(prompt)) {
      press(std::string(prompt) + "/Box/Later");
      return true;
    }
  }
  return false;
}

void AutopilotCampaign::splashFrame() {
  press("SplashCanvas/TapArea");
}

void AutopilotCampaign::menuFrame() {
  // Runs once per level, before the grid is opened; menuChecked stops the same disagreements from
  // being added again on later frames.
  if (played_ && !played_->menuChecked) {
    if (!shown("MenuCanvas/Home/ModePanel")) return;
    checkMenu(*played_);
    played_->menuChecked = true;
  }
  // The grid of the level just won comes first, then the next level's.
  int mode = played_ ? played_->result.mode : levels_[next_].first;
  // After the last win next_ equals the list's size, so the index is clamped: with 3 levels, next_
  // 3 reads entry 2. That value goes unused, because played_ is still set and the campaign
  // finishes once the grid is checked.
  int level = levels_[std::min(next_, levels_.size() - 1)].second;
  if (shown("MenuCanvas/LevelSelection")) {
    // A change of mode passes through here. After winning 1:10 with 2:1 next, mode 1's grid is
    // checked first; then played_ is empty, mode becomes 2 and the grid is left through Back.
    if (gridMode_ != mode) {
      if (press("MenuCanvas/LevelSelection/Back")) chosen_ = 0;
      return;
    }
    if (played_) {
      if (tapWait_ > 0) return;  // the grid as a drawn frame shows it
      checkGrid(*played_);
      report(*played_);
      // Clearing played_ turns the following frames over to choosing the next level, and lets
      // levelFrame() record a new result.
      played_.reset();
      if (next_ >= levels_.size()) finish();
      return;
    }
    // Starting a level takes two taps, the level button and then Play. chosen_ ensures that Play
    // follows a tap on the wanted level and not a selection the grid already had.
    if (chosen_ == level && shown("MenuCanvas/LevelSelection/Play")) {
      press("MenuCanvas/LevelSelection/Play");
    } else if (press("MenuCanvas/LevelSelection/Levels/Level" + std::to_string(level))) {
      chosen_ = level;
    }
    return;
  }
  if (shown("MenuCanvas/VehicleSelection")) {
    press("MenuCanvas/VehicleSelection/Continue");
    return;
  }
  if (shown("MenuCanvas/LoadingPanel")) {
    if (!press("MenuCanvas/LoadingPanel/Continue")) stalled_ = 0;  // the bar fills
    return;
  }
  std::string modeButton = "MenuCanvas/Home/ModePanel/Mode" + std::to_string(mode);
  // The pause is tested here as well as in press(), so the readings below belong to the frame of
  // the tap. When the next level is in the same mode the grid stays open, and the values read on
  // the way to checking the last win serve as its "before".
  if (!shown(modeButton) || tapWait_ > 0) return;
  // The cash and score before the level, as the menu shows them.
  cash_ = static_cast<int>(numberAt("MenuCanvas/TotalCashBox/TotalCash").value_or(-1));
  // An unreadable label becomes -1, which makes the comparison at the level-complete panel fail
  // instead of passing unnoticed.
  score_ = static_cast<int>(numberAt("MenuCanvas/TotalScoreBox/TotalScore").value_or(-1));
  if (press(modeButton)) {
    gridMode_ = mode;
    chosen_ = 0;
  }
}

void AutopilotCampaign::levelFrame() {
  auto* pilot = findObjectOfType<Autopilot>();
  if (pilot == nullptr || !pilot->result()) {
    stalled_ = 0;  // the level is in play
    return;
  }
  // Taken once, on the first frame with a result. Later frames find played_ set and go on trying
  // the next button.
  if (!played_) {
    Played p;
    p.result = *pilot->result();
    p.cashBefore = cash_;
    p.scoreBefore = score_;
    // next_ still points at the level that was chosen, since it moves only after the next button
    // is tapped.
    auto [mode, level] = levels_[next_];
    if (p.result.mode != mode || p.result.level != level) {
      p.disagreements.push_back("played " + levelName(p.result.mode, p.result.level) + ", chose " +
                                levelName(mode, level));
    }
    if (p.result.outcome == "won") checkPanel(p);
    played_ = std::move(p);
    // p has been moved from by now, so the result is read through played_.
    if (played_->result.outcome != "won") {
      report(*played_);
      stop("level " + levelName(mode, level) + " " + played_->result.outcome +
           ": the levels after it stay locked");
      return;
    }
  }
  if (press("InLevelUI/LevelComplete/NextBtn")) ++next_;
}

// The level-complete panel's breakdown against the store, read once the panel has
// committed the level.
void AutopilotCampaign::checkPanel(Played& p) {
  const int mode = p.result.mode, level = p.result.level;
  UIManager* ui = findObjectOfType<UIManager>();
  GameObject* panel = ui != nullptr ? ui->levelComplete.get() : nullptr;
  // Finds a label by its name under the panel; a missing panel, child or label and a text that is
  // not a number all give nothing.
  auto value = [&](const char* name) -> std::optional<long long> {
    Transform* t = panel != nullptr ? panel->transform().find(name) : nullptr;
    return number(labelOf(t != nullptr ? &t->gameObject() : nullptr));
  };
  auto levelBonus = value("Level bonusValue"), starBonus = value("Star bonusValue"),
       ringBonus = value("Ring bonusValue"), total = value("TotalValue");
  if (!levelBonus || !starBonus || !ringBonus || !total) {
    p.disagreements.push_back("the level-complete panel shows no bonus breakdown");
    // Gives the score check below a value to read when labels are missing; it then expects the
    // score to be unchanged.
    total = 0;
  } else if (*total != *levelBonus + *starBonus + *ringBonus) {
    p.disagreements.push_back("panel total " + std::to_string(*total) + " is not " +
                              std::to_string(*levelBonus) + " + " + std::to_string(*starBonus) +
                              " + " + std::to_string(*ringBonus));
  }
  const Prefs& prefs = Prefs::current();
  p.score = prefs.getInt(PrefKeys::totalScore);
  p.cash = prefs.getInt(PrefKeys::totalCash);
  p.stars = prefs.getInt(PrefKeys::missionModeStars(mode, level));
  int unlocked = prefs.getInt(PrefKeys::missionMode(mode));
  // With 300 before the level and a panel total of 130, the store has to hold 430.
  disagree(p, "score (menu's before + panel's total)", p.score, p.scoreBefore + *total);
  // Ten levels to a mode: level 3 of mode 2 has running number 10 + 3 = 13 and pays 650.
  disagree(p, "cash (menu's before + 50 x level number)", p.cash,
           p.cashBefore + static_cast<long long>(kCashPerLevel) * ((mode - 1) * 10 + level));
  // Winning level 3 has to leave 4 unlocked, and winning level 10 leaves 10. The match is exact,
  // so a store already unlocked further than this level's successor is reported too.
  disagree(p, "unlocked levels of mode " + std::to_string(mode), unlocked, std::min(level + 1, 10));
  disagree(p, "stars (the level's tally, at most 3)", p.stars, std::min(p.result.stars, kMaxStars));
}

// Back in the menu: the cash and score it shows are the saved ones.
void AutopilotCampaign::checkMenu(Played& p) {
  const Prefs& prefs = Prefs::current();
  auto cash = numberAt("MenuCanvas/TotalCashBox/TotalCash");
  auto score = numberAt("MenuCanvas/TotalScoreBox/TotalScore");
  disagree(p, "cash in the store and the menu", prefs.getInt(PrefKeys::totalCash),
           cash.value_or(-1));
  disagree(p, "score in the store and the menu", prefs.getInt(PrefKeys::totalScore),
           score.value_or(-1));
  // Here the second value is what the store held at the panel, not a label, so this catches a
  // change made between the panel and the menu.
  disagree(p, "cash since the level-complete panel", prefs.getInt(PrefKeys::totalCash), p.cash);
  disagree(p, "score since the level-complete panel", prefs.getInt(PrefKeys::totalScore), p.score);
}

// The mode's level grid: lock marks on exactly the levels past the saved unlock count, and
// the level just won lit with its saved stars.
void AutopilotCampaign::checkGrid(Played& p) {
  const int mode = p.result.mode, level = p.result.level;
  const Prefs& prefs = Prefs::current();
  int unlocked = prefs.getInt(PrefKeys::missionMode(mode));
  const std::string grid = "MenuCanvas/LevelSelection/Levels/Level";
  int locksWrong = 0;
  for (int n = 1; n <= 10; ++n) {
    bool locked = shown(grid + std::to_string(n) + "/Lock");
    // Counts missing and surplus locks alike. With 4 unlocked, locks belong on levels 5 to 10.
    if (locked != (n > unlocked)) ++locksWrong;
  }
  if (locksWrong > 0) {
    p.disagreements.push_back(std::to_string(locksWrong) + " lock marks disagree with " +
                              std::to_string(unlocked) + " unlocked levels");
  }
  auto* selection = findObjectOfType<LevelSelection>();
  int lit = 0;
  for (int k = 1; k <= kMaxStars; ++k) {
    GameObject* star =
        UiPointer::findPath(grid + std::to_string(level) + "/Stars/Star" + std::to_string(k));
    auto* image = star != nullptr ? star->getComponent<Image>() : nullptr;
    // A star counts as lit when its colour equals the selection's starColor exactly. Just the
    // number of lit stars is compared, not which ones they are.
    if (image != nullptr && selection != nullptr && image->color == selection->starColor) ++lit;
  }
  disagree(p, "stars in the store and the level grid",
           prefs.getInt(PrefKeys::missionModeStars(mode, level)), lit);
}

void AutopilotCampaign::disagree(Played& p, const std::string& what, long long saved,
                                 long long shown) {
  if (saved == shown) return;
  p.disagreements.push_back(what + ": saved " + std::to_string(saved) + ", screens " +
                            std::to_string(shown));
}

void AutopilotCampaign::report(Played& p) {
  const AutopilotResult& r = p.result;
  std::string line = "campaign: " + r.summary() + ", stars " + std::to_string(p.stars) +
                     ", continues " + std::to_string(r.continues) + ", resets " +
                     std::to_string(r.resets);
  if (r.outcome == "won") {
    ++won_;
    line += ", cash " + std::to_string(p.cash) + ", score " + std::to_string(p.score);
    if (p.disagreements.empty()) {
      line += ", saved values agree";
    } else {
      line += ", saved values disagree:";
      for (std::size_t i = 0; i < p.disagreements.size(); ++i)
        line += (i == 0 ? " " : "; ") + p.disagreements[i];
    }
    if (r.leftPercent() < 20) line += " (less than 20% of the countdown left)";
  }
  // One fault per level however many values disagree. For a level that was not won, stop() adds a
  // further one.
  if (!r.passed() || !p.disagreements.empty()) ++Autopilot::faults;
  std::printf("%s\n", Log::escaped(line, false).c_str());
  std::fflush(stdout);
}

void AutopilotCampaign::finish() {
  // Set before quitting, so that a following OnApplicationQuit() returns at once and the summary
  // is printed a single time.
  done_ = true;
  ended = true;
  std::printf("campaign: %d of %zu levels won, %d faults\n", won_, levels_.size(),
              Autopilot::faults);
  std::fflush(stdout);
  Device::quit();
}

void AutopilotCampaign::stop(const std::string& why) {
  if (done_) return;
  std::printf("campaign: stopped, %s\n", Log::escaped(why, false).c_str());
  // Counted before finish(), so the summary line includes it.
  ++Autopilot::faults;
  finish();
}

void AutopilotCampaign::OnApplicationQuit() {
  if (done_) return;
  std::string at = next_ < levels_.size()
                       ? "level " + levelName(levels_[next_].first, levels_[next_].second)
                       : "the last menu";
  // A level still being driven has no result yet, so its state so far is printed before the
  // campaign is stopped.
  if (auto* pilot = findObjectOfType<Autopilot>(); pilot != nullptr && !pilot->result()) {
    std::printf("campaign: %s\n", pilot->current("unfinished").summary().c_str());
  }
  stop("the run ended (frame limit) during " + at);
}

bool CampaignFolder::prepare(AppOptions& options) {
  std::error_code ec;
  if (!options.dataDir.empty()) {
    // A folder given by the user is never stored in scratch_, so done() does not delete it.
    std::filesystem::path dir = options.dataDir;
    if (std::filesystem::exists(dir / "prefs.db", ec)) {
      Log::error("--campaign plays on a fresh data folder, and ", dir.string(),
                 " holds a saved store (prefs.db)");
      return false;
    }
    return true;
  }
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "apetruck-campaign-XXXXXX");
  // mkdtemp() creates the folder and replaces the X's in pattern in place, so afterwards pattern
  // holds the real path. ec is tested first, so nothing is created when the temporary directory is
  // unknown.
  if (ec || ::mkdtemp(pattern.data()) == nullptr) {
    Log::error("--campaign: no temporary folder for its data (", pattern, ")");
    return false;
  }
  scratch_ = pattern;
  options.dataDir = pattern;
  return true;
}

void CampaignFolder::done(bool clean) {
  if (scratch_.empty()) return;
  if (!clean) {
    Log::info("campaign: its data folder is kept in ", scratch_.string());
    return;
  }
  std::error_code ec;
  // The error_code overload reports failure through ec instead of throwing; a folder that cannot
  // be removed is left behind silently.
  std::filesystem::remove_all(scratch_, ec);
}

}  // namespace ape
