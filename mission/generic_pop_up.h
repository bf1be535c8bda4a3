#pragma once
// GenericPopUp: a message pop-up with a title, a message and a button caption set by its
// caller. Closing it removes the panel and ends the level with a game over on the next
// frame.

#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class SoundController;
class UIManager;
class VehicleCamera;
class VehicleSelection;

class GenericPopUp : public Behaviour {
 public:
  Ref<Text> title;
  Ref<Text> msg;
  Ref<Text> btnText;
  Ref<GameObject> backBtn;                 // scene reference; nothing reads it
  Ref<UIManager> uiManager;                // found on the first frame and again on back
  Ref<VehicleCamera> vehicleCamera;        // nothing sets or reads it
  Ref<VehicleSelection> vehicleSelection;  // found on the first frame; nothing reads it
  Ref<SoundController> soundController;    // found on the first frame; may be missing

  void Start() override;

  void InitPopUp(std::string_view setTitle, std::string_view setMsg, std::string_view setBtnText);
  void ButtonCLicked() {}
  // Removes the pop-up; the UI manager shows the game over on the next frame.
  void BackButtonCLicked();
};

}  // namespace ape
