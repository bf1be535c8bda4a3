#pragma once
// GamePlayFixture: a test world holding the real gameplay scene of one level, built from the
// game's data with the run state reset around it. The intro and the one-time CONTROLS hint
// are marked as seen unless a test asks for the intro.

#include <gtest/gtest.h>

#include "menu/ui_controller.h"
#include "scenes/gameplay_scene.h"
#include "tests/support/run_state.h"
#include "tests/support/test_world.h"

namespace ape::test {

struct GamePlayFixture : ::testing::Test {
  TestWorld world;
  GamePlayScene scene;

  GamePlayFixture() { resetRunState(); }
  ~GamePlayFixture() override { resetRunState(); }

  // Builds the scene for a level and runs its first frame.
  void load(int mode, int level, bool intro = false) {
    UIController::SelectedMissionMode = mode;
    UIController::SelectedLevel = level;
    world.prefs().setInt("VideoPlayCounter", intro ? 0 : 1);
    world.prefs().setInt("ControlsPopUpOnceShow", 1);
    world.build([&] { scene = buildGamePlayScene(); });
    world.frame();
  }
};

}  // namespace ape::test
