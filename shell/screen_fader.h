#pragma once
// ScreenFader: dips the screen to the colour of a full-screen image and back. FadeIn makes
// the image more opaque frame by frame, then clears it again by itself.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace ape {

class ScreenFader : public Behaviour {
 public:
  // The fader most recently created.
  static inline Ref<ScreenFader> SF_Instance;

  bool IsFadeIn = false;   // scene setting; nothing reads it
  bool IsFadeOut = false;  // scene setting; nothing reads it
  Ref<Image> FaderImage;   // only its alpha changes
  float speed = 1.0f;      // alpha per second of game time, on top of 0.01 per frame

  void Awake() override;

  // Stops a running fade and darkens from the current alpha; clearing follows by itself.
  void FadeIn();
  // Does nothing: the clearing happens by itself after each FadeIn.
  void FadeOut() {}

  Routine Darken();
  Routine Clear();

 private:
  // The fixed step keeps a fade moving while game time stands still.
  static constexpr float kFrameStep = 0.01f;
};

}  // namespace ape
