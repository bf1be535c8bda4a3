/*
 * Gathers the run's state from static fields, saved progress and live scene objects into one JSON
 * object, as text or as a file. Everything is read at the moment of the call. The run-wide fields
 * are written in every dump, while "levelState" and "truck" appear only when their objects exist,
 * so a reader must accept their absence.
 */
#include "scenes/state_dump.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "menu/ui_controller.h"
#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/player_controller.h"
#include "mission/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scenes.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/prefs.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/saved_progress.h"
#include "vehicle/vehicle_control.h"

namespace ape {
namespace {

using nlohmann::json;

// An empty reference counts as not shown, and a panel under an inactive parent does too, even if
// its own flag is on.
bool shown(const Ref<GameObject>& o) {
  return o && o->activeInHierarchy();
}

json vec(const Vec3& v) {
  return json::array({v.x, v.y, v.z});
}

json saved() {
  json s;
  s["TotalCash"] = Constants::GetTotalCash();
  s["TotalScore"] = Constants::GetTotalScore();
  json unlocked = json::object();
  json stars = json::object();
  // Modes and levels count from 1. Modes become string keys, but stars sit in a zero-based array:
  // level 3 of mode 2 is stars["2"][2].
  for (int m = 1; m <= 3; ++m) {
    unlocked[std::to_string(m)] = SavedProgress::unlockedLevels(m);
    json modeStars = json::array();
    for (int n = 1; n <= 10; ++n)
      modeStars.push_back(SavedProgress::stars(m, n));
    stars[std::to_string(m)] = modeStars;
  }
  s["MissionMode"] = unlocked;
  s["MissionModeStars"] = stars;
  return s;
}

}  // namespace

std::string stateDump() {
  json d;
  d["scene"] = Scenes::active().name;
  d["mode"] = UIController::SelectedMissionMode;
  d["level"] = UIController::SelectedLevel;
  d["gameTime"] = Time::time();
  d["timeScale"] = Time::timeScale();
  d["runState"] = {{"LevelStar", UIController::LevelStar},
                   {"isInvinsible", UIManager::isInvinsible},
                   {"isPlayerDieOnce", UIManager::isPlayerDieOnce},
                   {"isStarCollect", UIManager::isStarCollect},
                   {"RingCrossingCounter", UIManager::RingCrossingCounter}};
  d["saved"] = saved();

  LevelManager* manager = LevelManager::instance.get();
  Level* level = manager != nullptr ? manager->currlevel.get() : nullptr;
  UIManager* ui = findObjectOfType<UIManager>();
  // Both objects are needed: the level holds the task list and time, the UI manager the progress
  // and panels.
  if (level != nullptr && ui != nullptr) {
    json l;
    l["thisLevel"] = manager->thisLevel;
    // The inner max keeps the upper bound from falling below 0, since clamp requires ordered
    // bounds. A counter of 5 with 3 tasks gives 3.
    l["tasksDone"] = std::clamp(ui->counterOfTaskDone, 0, std::max(0, level->TotalNoTask));
    l["tasksTotal"] = level->TotalNoTask;
    std::string active;
    // If several tasks are active, the last in the list wins; with none, the name stays empty.
    for (const Ref<GameObject>& t : level->TaskList) {
      if (t && t->activeSelf()) active = t->name();
    }
    l["activeTask"] = active;
    l["objective"] = ui->gameTotalTask_txt ? ui->gameTotalTask_txt->text : "";
    l["timeLeft"] = std::max(0.0f, level->time);
    l["kidnapping"] = level->kidnappingLevel;
    bool lost =
        ui->isGameOver || shown(ui->crashPopUp) || shown(ui->TimeOutImg) || shown(ui->crashedImg);
    // Won is tested before lost, so a finished level reports "won" even while a crash or time-out
    // panel is still showing.
    const char* status = level->levelWon || shown(ui->levelComplete) ? "won"
                         : lost                                      ? "lost"
                                                                     : "running";
    l["status"] = status;
    l["panels"] = {{"levelComplete", shown(ui->levelComplete)},
                   {"gameOver", shown(ui->gameOver)},
                   {"crashPopUp", shown(ui->crashPopUp)},
                   {"pause", shown(ui->pause)},
                   {"timeOut", shown(ui->TimeOutImg)},
                   {"crashed", shown(ui->crashedImg)},
                   {"taskTimer", shown(ui->taskTimerPanel)},
                   {"vehicleControls", shown(ui->VehicleControlsPanel)}};
    l["taskTimer"] = ui->istasktimerStart ? ui->localtasktimer : 0.0f;
    d["levelState"] = l;
  }
  if (auto* player = findObjectOfType<PlayerController>()) {
    json t;
    t["position"] = vec(player->transform().position());
    auto* control = player->getComponent<VehicleControl>();
    // A player lacking this component reports speed 0, and one lacking a rigid body reports not
    // frozen, so the keys stay present.
    t["speed"] = control != nullptr ? control->speed : 0.0f;
    auto* body = player->getComponent<Rigidbody>();
    t["frozen"] = body != nullptr && body->isKinematic();
    t["health"] = player->currentHeath;
    t["totalHealth"] = player->totalHeath;
    d["truck"] = t;
  }
  return d.dump(2);
}

// Replaces any earlier content of the file. Failure to open and failure to write are both logged
// and return false.
bool writeStateDump(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    Log::error("cannot write the state dump to ", file.string());
    return false;
  }
  out << stateDump() << "\n";
  // The text is buffered: a full disk shows only when it is flushed.
  out.close();
  if (!out) {
    Log::error("cannot write the state dump to ", file.string());
    return false;
  }
  return true;
}

}  // namespace ape
