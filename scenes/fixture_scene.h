#pragma once
// The fixture gameplay scene: the spine of a "GamePlay" scene without a town. It holds
// the level manager with its thirty levels (each with its own task objects), the player
// vehicles, the sun and sky, and the in-level UI root with the countdown label, the
// time-out image, the crash pop-up and the vehicles button. The headless loop and the
// mission tests play in it.

#include <vector>

#include "mission/level.h"
#include "mission/level_manager.h"
#include "mission/ui_manager.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

struct FixtureSceneOptions {
  int levels = 30;
  int vehicles = 2;
  int tasksPerLevel = 3;
  // Task objects each level lists; -1 lists tasksPerLevel of them.
  int listedTasks = -1;
  float countdown = 100.0f;
  bool kidnapping = false;
  int civilians = 8;
};

struct FixtureScene {
  Ref<LevelManager> levelManager;
  Ref<UIManager> uiManager;
  Ref<Text> timeText;
  Ref<Text> civiliansText;
  Ref<GameObject> timeOutImg;
  Ref<GameObject> crashPopUp;
  Ref<GameObject> vehiclesBtn;
  Ref<GameObject> levelCompletePanel;
  Ref<GameObject> gameOverPanel;
  std::vector<Ref<GameObject>> cars;
  std::vector<Ref<GameObject>> levels;
  std::vector<Ref<GameObject>> arrows;
};

// Creates the scene's objects. Call it inside a build scope (a scene builder is in one),
// so the components wake after every field is set.
FixtureScene buildFixtureScene(const FixtureSceneOptions& options = {});

}  // namespace ape
