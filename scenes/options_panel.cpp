/*
 * Builds a hidden shade over the whole menu canvas, with a box of sound, steering and graphics
 * choices on it. A click calls the OptionsUIController on the panel, which is given pointers to
 * the switch images. The click handlers here set no colour, caption or icon: a refresher added to
 * the EconomyLook derives those from each image's sprite. The Graphics row stands apart, with its
 * own component and no refresher.
 */
#include "scenes/options_panel.h"

#include <functional>
#include <string>

#include "menu/graphics_option.h"
#include "menu/options_ui_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/economy_look.h"
#include "scenes/icon_tile.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {
namespace {

using kit::call;

// The icons a switch shows on its "Icon" child, on and off; none for a check box.
struct SwitchIcons {
  const char* on = nullptr;
  const char* off = nullptr;
};

// A switch or check box: its image's sprite names the state; the caption, the colour and
// the icon follow.
Image& switchImage(EconomyLook& look, GameObject* button, const std::string& name,
                   const std::string* onSprite, SwitchIcons icons = {}) {
  // The button must carry an Image, and kit::button adds one only when the style's colour has an
  // alpha above 0.
  Image& image = *button->getComponent<Image>();
  Ref<Image> ref(&image);
  Ref<Text> caption(button->getComponentInChildren<Text>(true));
  Ref<Image> icon;
  if (icons.on != nullptr) icon = &kit::buttonIcon(button, icons.on);
  Color on = Theme::current().color("on"), off = Theme::current().color("quiet");
  // The sprite to compare with is held by pointer, so a later change of the controller's field is
  // seen, while the two colours are copied now. The Ref test comes first because onSprite points
  // into the controller on the same panel and must not be read once that is gone. With matching
  // sprites "Music" becomes "Music: On".
  look.refreshers.push_back([ref, caption, icon, icons, name, onSprite, on, off] {
    if (!ref || !caption) return;
    bool isOn = ref->sprite == *onSprite;
    ref->color = isOn ? on : off;
    caption->text = name + (isOn ? ": On" : ": Off");
    if (icon) icon->sprite = kit::iconSprite(isOn ? icons.on : icons.off);
  });
  return image;
}

}  // namespace

void buildOptionsPanel(GameObject* canvas, EconomyLook& look) {
  GameObject* panel = kit::hidden("OptionsPanel", canvas);
  panel->addComponent<RectTransform>().stretch();
  Theme::current().applyPanel(panel->addComponent<Image>(), "shade");
  kit::TextPanel box =
      kit::styledPanel("Box", panel, {900, 940}, {0.5f, 0.5f}, {0, 0}, "popUp", "Options");
  auto& options = panel->addComponent<OptionsUIController>();
  // Rows are 96 tall and 110 apart, leaving 14 between them; from Sound at 80 to Tilt at -50 it is
  // 130, which sets the steering boxes apart from the switches.
  auto button = [&](const std::string& name, float y, std::function<void()> click) {
    return kit::button(name, box.panel, {560, 96}, {0.5f, 0.5f}, {0, y}, name, std::move(click),
                       "quiet", "button42");
  };
  OptionsUIController* o = &options;
  options.music_Img = &switchImage(
      look, button("Music", 190, call(o, [](OptionsUIController& c) { c.MusicClicked(); })),
      "Music", &o->btnOn_Img, {"music", "music_off"});
  options.sound_Img = &switchImage(
      look, button("Sound", 80, call(o, [](OptionsUIController& c) { c.SoundClicked(); })), "Sound",
      &o->btnOn_Img, {"sound", "sound_off"});
  // The two steering boxes compare with checkboxOn, not btnOn_Img, and pass no icon names, so
  // their refreshers change only colour and caption.
  options.tilt_Img = &switchImage(
      look, button("Tilt", -50, call(o, [](OptionsUIController& c) { c.CheckBoxClicked("tilt"); })),
      "Tilt steering", &o->checkboxOn);
  options.button_Img =
      &switchImage(look,
                   button("Buttons", -160,
                          call(o, [](OptionsUIController& c) { c.CheckBoxClicked("buttons"); })),
                   "Steering buttons", &o->checkboxOn);
  // The Graphics choice goes round Auto, High, Medium and Low (GraphicsOption).
  auto& graphics = panel->addComponent<GraphicsOption>();
  graphics.caption =
      button("Graphics", -270, call(&graphics, [](GraphicsOption& g) { g.Clicked(); }))
          ->getComponentInChildren<Text>(true);
  Ref<GameObject> panelRef(panel);
  // BackPressed runs before the panel is hidden, and the Ref is tested again afterwards in case
  // the panel no longer exists.
  GameObject* back = kit::button("Back", box.panel, {260, 96}, {0.5f, 0}, {0, 70}, "Back",
                                 call(o,
                                      [panelRef](OptionsUIController& c) {
                                        c.BackPressed();
                                        if (panelRef) panelRef->setActive(false);
                                      }),
                                 "action", "button44");
  kit::buttonIcon(back, "back");
}

}  // namespace ape
