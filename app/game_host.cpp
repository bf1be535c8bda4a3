/*
 * Sets up one run of the game, starts its scene and reports how it ended. The constructor fills
 * the runtime with services, copies command-line choices into statics and the store, and registers
 * the scenes with callbacks that create the ad objects and autopilots. start() then picks and
 * loads a scene, which relies on that registration, and printSummary() reads the live objects, so
 * it belongs before the host's destruction. The options are held by reference and must outlive the
 * host.
 */
#include "app/game_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ads/ad_ids_manager.h"
#include "ads/integration_manager.h"
#include "app/autopilot.h"
#include "app/autopilot_campaign.h"
#include "app/fixture_autopilot.h"
#include "app/run_clock.h"
#include "menu/ui_controller.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scenes.h"
#include "platform/device/data_folder.h"
#include "platform/device/device.h"
#include "platform/device/house_ad_settings.h"
#include "platform/device/house_ads.h"
#include "platform/store/random.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/scene_table.h"
#include "scenes/state_dump.h"
#include "shell/pref_keys.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

// The ad facade and the local ad networks, created once with the first scene and kept
// through every scene load.
void createAdFacade() {
  // A facade that already exists ends the call here, so a later scene does not build a second one.
  // Load errors below are only logged and setup goes on.
  if (IntegrationManager::Instance) return;
  std::filesystem::path ads = Content::file("ads.json");
  HouseAdSettings house;
  if (auto e = HouseAdSettings::loadFrom(ads, house)) Log::error(e->text());
  HouseAds::create(house);
  GameObject* manager = GameObject::create("AdsManager");
  auto& ids = manager->addComponent<AdIdsManager>();
  if (auto e = ids.loadFrom(ads)) Log::error(e->text());
  manager->addComponent<IntegrationManager>();
}

}  // namespace

GameHost::GameHost(const AppOptions& options)
    : options_(options), runtime_(std::make_unique<Runtime>()) {
  // The runtime comes first: every service below belongs to it, so nothing of this run
  // lands anywhere another run could see.
  if (!options.dataDir.empty()) DataFolder::setPath(options.dataDir);
  // Opened after the data folder is set, because the path of prefs.db is worked out from it.
  Prefs& prefs = runtime_->provide<Prefs>(Prefs::openFile(DataFolder::file("prefs.db")));
  if (auto e = Device::loadSettings(Content::file("device.json"))) Log::error(e->text());
  if (options.headless) {
    // A run without a window never starts a browser.
    Device::setUrlLauncher([](std::string_view url) {
      Log::info("open ", url, " (not opened in a headless run)");
      return true;
    });
  }
  Random::InitState(options.seed);
  if (options.now) RunClock::install(*runtime_, *options.now);
  UIController::SelectedMissionMode = options.mode;
  UIController::SelectedLevel = options.level;
  // An explicit vehicle is written to the store; without one the saved choice is left alone, while
  // the scene table below gets 0.
  if (options.vehicle) prefs.setInt(PrefKeys::selectedVehicle, *options.vehicle);
  runtime_->addSubsystem(&committer_);
  runtime_->provide<Analytics>(std::make_unique<AnalyticsLog>());
  // Headless runs and screenshots render sound into memory, frame by frame.
  bool silent = options.headless || !options.screenshot.empty();
  mixer_ =
      std::make_unique<AudioMixer>(silent ? AudioMixer::Mode::Loopback : AudioMixer::Mode::Device);
  // The runtime gets a bare pointer and the host keeps ownership, so the mixer has to outlive the
  // runtime.
  runtime_->addSubsystem(mixer_.get());
  SceneTableOptions scenes;
  scenes.vehicle = options.vehicle.value_or(0);
  scenes.beforeEach = createAdFacade;
  scenes.extras["Fixture"] = [] {
    GameObject::create("Autopilot")->addComponent<FixtureAutopilot>();
  };
  if (options.autopilot) {
    // Copied into a local so the callback carries its own value. With --autopilot alone endsRun is
    // true; in a campaign it is false.
    bool campaign = options.campaign;
    scenes.extras["GamePlay"] = [campaign] {
      GameObject::create("Autopilot")->addComponent<Autopilot>().endsRun = !campaign;
    };
  }
  if (options.campaign) {
    LevelStretch stretch = options.stretch;
    scenes.extras["Splash"] = [stretch] {
      GameObject::create("AutopilotCampaign")->addComponent<AutopilotCampaign>().stretch = stretch;
    };
  }
  registerScenes(scenes);
}

GameHost::~GameHost() {
  // Quit comes while the services and subsystems still exist. The runtime then goes before the
  // mixer, since it was given raw pointers to the mixer and the committer.
  runtime_->quit();
  runtime_.reset();  // its services (the store commits here) go with it
  mixer_.reset();
}

// The first rule that gives a name wins: the named scene, Splash for a campaign, GamePlay for a
// given level, then Fixture or Splash by headless. A headless run given just a level therefore
// starts in GamePlay, not Fixture.
bool GameHost::start() {
  std::string scene = options_.scene;
  if (scene.empty() && options_.campaign) scene = "Splash";
  if (scene.empty() && options_.levelGiven) scene = "GamePlay";
  if (scene.empty()) scene = options_.headless ? "Fixture" : "Splash";
  runtime_->loadNow(scene);
  // A negative index on the active scene after the load is taken to mean the name was not found.
  if (runtime_->activeScene().index < 0) {
    std::string names;
    for (const std::string& n : sceneNames())
      names += (names.empty() ? "" : ", ") + n;
    Log::error("no scene named \"", scene, "\"; scenes: ", names);
    return false;
  }
  return true;
}

bool GameHost::printSummary() const {
  const TimeState& t = runtime_->time();
  std::printf("apetruck: %llu frames, %.1f s of game time in scene %s",
              static_cast<unsigned long long>(t.frameCount), t.time,
              runtime_->activeScene().name.c_str());
  if (auto* player = findObjectOfType<PlayerController>()) {
    Vec3 p = player->transform().position();
    auto* car = player->getComponent<VehicleControl>();
    auto* speed = GameObject::find("Speed");
    auto* text = speed != nullptr ? speed->getComponent<Text>() : nullptr;
    std::printf("; truck at (%.1f, %.1f, %.1f), speed %.1f, gear %d, HUD speed %s", p.x, p.y, p.z,
                car != nullptr ? car->speed : 0.0f, car != nullptr ? car->currentGear : 0,
                text != nullptr ? text->text.c_str() : "-");
  }
  LevelManager* manager = LevelManager::instance.get();
  UIManager* ui = findObjectOfType<UIManager>();
  if (manager != nullptr && manager->currlevel && ui != nullptr) {
    Level& level = *manager->currlevel;
    // Held between 0 and the total for printing: a counter of 7 with 5 tasks shows 5/5.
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
  // With no dump file asked for this is true without writing anything; otherwise the result of the
  // write decides.
  return options_.dumpState.empty() || writeStateDump(options_.dumpState);
}

}  // namespace ape
