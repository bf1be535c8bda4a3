#pragma once
// OptionsUIController: the options panel. A music switch, a sound-effects switch and two
// check boxes that choose the steering scheme ("tilt" or "buttons"). Every change is
// written to the saved store at once and applied to the sound controller at once; the
// driving controls read the scheme when the next level starts.

#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace ape {

class SoundController;

class OptionsUIController : public Behaviour {
 public:
  std::string btnOn_Img = "switch_on";       // sprite of a switch that is on
  std::string btnOff_Img = "switch_off";     // sprite of a switch that is off
  Ref<Image> music_Img;                      // the music switch
  Ref<Image> sound_Img;                      // the sound switch
  Ref<SoundController> soundController;      // found on the first frame
  std::string checkboxOn = "checkbox_on";    // sprite of a ticked box
  std::string checkboxOff = "checkbox_off";  // sprite of an empty box
  Ref<Image> tilt_Img;                       // the "tilt" box
  Ref<Image> button_Img;                     // the "buttons" box

  void Start() override;

  void MusicClicked();
  void SoundClicked();
  // "tilt" chooses tilt steering; any other value the on-screen buttons.
  void CheckBoxClicked(std::string_view val);
  // Button sound; the scene closes the panel.
  void BackPressed();

 private:
  // Shows the stored state of one switch, writing 0 (on) when the key is missing.
  void showSwitch(std::string_view key, const Ref<Image>& image);
  void showScheme(bool tilt);
  void buttonSound();
};

}  // namespace ape
