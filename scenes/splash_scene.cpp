/*
 * Builds the splash screen: the stage first, then a canvas with title and caption, then a tap area
 * over them. The SplashUI component is created early so the caption, its pulse and the title can
 * be wired into it. A tap reaches it through the button's listener.
 */
#include "scenes/splash_scene.h"

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/menu_texts.h"
#include "scenes/scene_kit.h"
#include "scenes/showroom.h"
#include "shell/caption_pulse.h"
#include "shell/splash_ui.h"

namespace ape {

SplashScene buildSplashScene() {
  MenuTexts texts = menuTexts();
  kit::wireSoundController();
  std::vector<VehicleData> vehicles = showroomVehicles();
  Showroom room = buildShowroom(vehicles);
  // Starts at 1, so only the first vehicle's model stays visible; with none or one, nothing is
  // hidden.
  for (std::size_t i = 1; i < room.models.size(); ++i)
    room.models[i]->setActive(false);

  GameObject* canvas = kit::makeCanvas("SplashCanvas");
  auto [o, splash] = kit::make<SplashUI>("SplashUI", canvas);
  GameObject* titleBox =
      kit::panel("Title", canvas, {1400, 220}, {0.5f, 1}, {0, -170}, "splashTitle");
  kit::text(titleBox, texts.title, "splashTitle");
  Text& caption = kit::caption(canvas, "Caption", {900, 110}, {0.5f, 0}, {0, 140},
                               texts.splashCaption, "splashCaption");
  auto& pulse = caption.gameObject().addComponent<CaptionPulse>();
  pulse.caption = &caption;
  splash.Loading_txt = &caption;
  splash.Loading_txtAnimation = &pulse;
  splash.hideObj = {titleBox};
  // The whole screen is the tap target.
  Ref<SplashUI> target(&splash);
  GameObject* tap = kit::panel("TapArea", canvas, {0, 0}, {0, 0}, {0, 0}, "tapArea");
  tap->getComponent<RectTransform>()->stretch();
  // Holds a Ref rather than a plain reference, so a tap after the component is destroyed does
  // nothing.
  tap->addComponent<Button>().onClick.addListener([target] {
    if (target) target->SceneChange();
  });
  (void)o;
  return {&splash};
}

}  // namespace ape
