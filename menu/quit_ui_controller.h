#pragma once
// QuitUIController: the buttons of the quit confirmation panel.

#include "platform/audio/audio_clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace ape {

class SoundController;

class QuitUIController : public Behaviour {
 public:
  AudioClipRef clickClip;                // scene reference; nothing reads it
  Ref<SoundController> soundController;  // found on the first frame

  void Start() override;

  // Button sound, then the application quits.
  void YesPressed();
  // Button sound, then unused assets are released; the scene's wiring closes the panel.
  void NoPressed();
};

}  // namespace ape
