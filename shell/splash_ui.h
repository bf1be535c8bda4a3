#pragma once
// SplashUI: the first screen. It starts the menu music, keeps the device awake for the
// whole run and, on the first tap, loads "MainMenu" while its caption reads "Loading...".

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class SoundController;

class SplashUI : public Behaviour {
 public:
  static constexpr const char* kMenuScene = "MainMenu";

  Ref<SoundController> soundController;  // found on the first frame
  std::vector<Ref<GameObject>> hideObj;  // scene reference; nothing reads it
  Ref<Text> Loading_txt;                 // the caption under the splash art
  Ref<Behaviour> Loading_txtAnimation;   // the caption's own animation, stopped on the tap
  bool isSceneClicked = false;           // the menu scene has been requested

  void Start() override;

  // The tap: requests the menu scene once.
  void SceneChange();
};

}  // namespace ape
