/*
 * Runs the game with a single registered scene, Fixture, around a saved store that the session
 * itself owns. The constructor opens and installs that store before it creates the runtime,
 * start() loads the scene named in the options, and printSummary() reports from the live mission
 * objects. The destructor takes the runtime down first and uninstalls the store after it, so code
 * that runs during shutdown can still reach the store.
 */
#include "app/game_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/fixture_autopilot.h"
#include "menu/ui_controller.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scenes.h"
#include "platform/store/random.h"
#include "scenes/fixture_scene.h"
#include "shell/pref_keys.h"

namespace ape {
namespace {

// An empty variable counts as unset. With no XDG_DATA_HOME and HOME=/home/u the result is
// /home/u/.local/share/apetruck; with neither, it is a folder under the current directory.
std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "apetruck";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "apetruck";
  }
  return std::filesystem::current_path() / "apetruck-data";
}

void registerScenes() {
  Scenes::add("Fixture", [] {
    buildFixtureScene();
    GameObject::create("Autopilot")->addComponent<FixtureAutopilot>();
  });
}

}  // namespace

GameSession::GameSession(const AppOptions& options) : options_(options) {
  std::filesystem::path dataDir =
      options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir);
  prefs_ = Prefs::openFile(dataDir / "prefs.db");
  // Only a plain pointer is handed over and prefs_ stays the owner, which is why the destructor
  // installs null before prefs_ is freed.
  Prefs::install(prefs_.get());
  Random::InitState(options.seed);
  UIController::SelectedMissionMode = options.mode;
  UIController::SelectedLevel = options.level;
  if (options.vehicle) prefs_->setInt(PrefKeys::selectedVehicle, *options.vehicle);
  runtime_ = std::make_unique<Runtime>();
  runtime_->addSubsystem(&committer_);
  registerScenes();
}

GameSession::~GameSession() {
  runtime_->quit();
  runtime_.reset();
  Prefs::install(nullptr);
}

// The name is used as given, with no default for an empty one; an index below zero after the load
// means the scene was not found.
bool GameSession::start() {
  runtime_->loadNow(options_.scene);
  if (runtime_->activeScene().index < 0) {
    Log::error("no scene named \"", options_.scene, "\"; scenes: Fixture");
    return false;
  }
  return true;
}

void GameSession::printSummary() const {
  const TimeState& t = runtime_->time();
  std::printf("apetruck: %llu frames, %.1f s of game time in scene %s",
              static_cast<unsigned long long>(t.frameCount), t.time,
              runtime_->activeScene().name.c_str());
  LevelManager* manager = LevelManager::instance.get();
  UIManager* ui = findObjectOfType<UIManager>();
  // Without a level manager, a current level and a UIManager, the line ends after the scene name.
  if (manager != nullptr && manager->currlevel && ui != nullptr) {
    Level& level = *manager->currlevel;
    // With 3 tasks, a counter of 5 prints as 3/3.
    int done = std::max(0, std::min(ui->counterOfTaskDone, level.TotalNoTask));
    bool timedOut = ui->TimeOutImg && ui->TimeOutImg->activeSelf();
    bool crashPopUp = ui->crashPopUp && ui->crashPopUp->activeSelf();
    std::printf(
        "; level %d (mode %d level %d), tasks done %d/%d, time left %.1f s, timed out: %s, "
        "crash pop-up: %s",
        manager->thisLevel, UIController::SelectedMissionMode, UIController::SelectedLevel, done,
        level.TotalNoTask, std::max(0.0f, level.time), timedOut ? "yes" : "no",
        crashPopUp ? "yes" : "no");
  }
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace ape
