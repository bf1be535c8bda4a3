/*
 * Keeps the options panel's pictures, the saved settings and the sound controller in step. Start
 * paints both switches and the check boxes from the store; the click handlers then change a
 * setting and its sprite together. The stored numbers run backwards: 0 means on and 1 means off.
 */
#include "menu/options_ui_controller.h"

#include "platform/core/game_object.h"
#include "platform/device/device.h"
#include "platform/store/prefs.h"
#include "shell/constants.h"
#include "shell/pref_keys.h"
#include "shell/sound_controller.h"

namespace ape {
namespace {

// A missing image is skipped, so the setting behind it is still saved.
void setSprite(const Ref<Image>& image, const std::string& sprite) {
  if (image) image->sprite = sprite;
}

}  // namespace

void OptionsUIController::Start() {
  showSwitch(PrefKeys::music, music_Img);
  showSwitch(PrefKeys::sound, sound_Img);
  soundController = findObjectOfType<SoundController>();
  // Any stored scheme other than "tilt" ticks the buttons box.
  showScheme(Constants::GetVehicleControl() == "tilt");
}

void OptionsUIController::showSwitch(std::string_view key, const Ref<Image>& image) {
  Prefs& prefs = Prefs::current();
  if (!prefs.hasKey(key)) prefs.setInt(key, 0);
  setSprite(image, prefs.getInt(key, 0) == 0 ? btnOn_Img : btnOff_Img);
}

void OptionsUIController::showScheme(bool tilt) {
  setSprite(tilt_Img, tilt ? checkboxOn : checkboxOff);
  setSprite(button_Img, tilt ? checkboxOff : checkboxOn);
}

void OptionsUIController::MusicClicked() {
  if (Constants::isMusicOn()) {
    setSprite(music_Img, btnOff_Img);
    Constants::setMusic(1);
    if (soundController) soundController->StopMusicCheck();
  } else {
    setSprite(music_Img, btnOn_Img);
    Constants::setMusic(0);
    if (soundController) soundController->MenuMusicPlay();
  }
  buttonSound();
}

void OptionsUIController::SoundClicked() {
  // Read once before the write, so the sprite and the stored value both follow from the old state:
  // on gives btnOff_Img and 1.
  bool on = Constants::isSoundOn();
  setSprite(sound_Img, on ? btnOff_Img : btnOn_Img);
  Constants::setSound(on ? 1 : 0);
  // Played after the switch, so switching off is silent and switching on clicks.
  buttonSound();
}

void OptionsUIController::CheckBoxClicked(std::string_view val) {
  bool tilt = val == "tilt";
  showScheme(tilt);
  Constants::SetVehicleControl(tilt ? "tilt" : "buttons");
  buttonSound();
}

void OptionsUIController::BackPressed() {
  buttonSound();
  Device::releaseUnusedAssets();
}

void OptionsUIController::buttonSound() {
  if (soundController) soundController->ButtonSoundPlay();
}

}  // namespace ape
