/*
 * Cycles one saved setting; the caption is read back from the store after each write, so no second
 * copy is kept here.
 */
#include "menu/graphics_option.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/render/render_quality.h"
#include "platform/store/prefs.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

GraphicsQuality saved() {
  return graphicsQualityFromSaved(
      Prefs::current().getInt(PrefKeys::graphics, static_cast<int>(GraphicsQuality::Auto)));
}

}  // namespace

void GraphicsOption::Start() {
  show();
}

void GraphicsOption::Clicked() {
  // The remainder wraps the four choices: 2 moves to 3, and 3 moves back to 0.
  int next = (static_cast<int>(saved()) + 1) % 4;
  Prefs::current().setInt(PrefKeys::graphics, next);
  show();
  if (SoundController* sound = findObjectOfType<SoundController>()) sound->ButtonSoundPlay();
}

void GraphicsOption::show() {
  if (caption) caption->text = "Graphics: " + std::string(graphicsQualityName(saved()));
}

}  // namespace ape
