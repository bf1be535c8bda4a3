#pragma once
// AudioListener: the ears of the scene, usually on the main camera. Its static pause and
// volume are one global switch over every sound of the game.

#include "platform/core/behaviour.h"

namespace ape {

struct AudioListenerState {
  bool pause = false;
  float volume = 1.0f;
};

class AudioListener : public Behaviour {
 public:
  static bool pause();
  static void setPause(bool paused);
  static float volume();
  static void setVolume(float volume);  // clamped to 0..1

  // The listener that hears: the first live one (in the order they became live), or nullptr.
  static AudioListener* active();

 protected:
  // Joins the runtime's live list of listeners (see platform/core/live_list.h).
  void liveChanged(Runtime& runtime, bool live) final;
};

}  // namespace ape
