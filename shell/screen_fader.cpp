/*
 * Runs a fade as two chained routines on one image's alpha: Darken starts Clear once the image is
 * opaque.
 */
#include "shell/screen_fader.h"

#include "platform/core/time.h"

namespace ape {

void ScreenFader::Awake() {
  SF_Instance = this;
}

void ScreenFader::FadeIn() {
  // Without this a Clear still running would subtract alpha while the new Darken adds it.
  stopAllRoutines();
  startRoutine(Darken());
}

Routine ScreenFader::Darken() {
  for (;;) {
    if (!FaderImage) co_return;
    FaderImage->color.a += kFrameStep + speed * Time::deltaTime();
    if (FaderImage->color.a >= 1.0f) {
      startRoutine(Clear());
      co_return;
    }
    co_await nextFrame();
  }
}

Routine ScreenFader::Clear() {
  co_await nextFrame();
  for (;;) {
    if (!FaderImage) co_return;
    FaderImage->color.a -= kFrameStep + speed * Time::deltaTime();
    if (FaderImage->color.a <= 0.0f) co_return;
    co_await nextFrame();
  }
}

}  // namespace ape
