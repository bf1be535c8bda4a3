// The store pop-up: a panel that slides in, with its text and Back.
#include <string>

#include "menu/store.h"
#include "platform/ui/image.h"
#include "platform/ui/position_tween.h"
#include "platform/ui/rect_transform.h"
#include "scenes/icon_tile.h"
#include "scenes/main_menu_parts.h"
#include "scenes/scene_kit.h"
#include "scenes/theme.h"

namespace ape {

// Builds the panel hidden under m's canvas and returns it with its tween and callbacks already
// wired, so showing it is left to the caller.
GameObject* buildStorePanel(MainMenuParts& m, const std::string& name, bool destroyOnBack) {
  GameObject* store = kit::hidden(name, m.canvas);
  store->addComponent<RectTransform>(Vec2{1100, 640});
  Theme::current().applyPanel(store->addComponent<Image>(), "popUp");
  auto& s = store->addComponent<Store>();
  auto& tween = store->addComponent<PositionTween>();
  // At the start the 640-high panel is centred at -1100, so its top edge is at -780; it then rises
  // to the centre in 0.35 seconds.
  tween.from = {0, -1100, 0};
  tween.to = {0, 0, 0};
  tween.duration = 0.35f;
  // The Store keeps a pointer to the tween, which is a component of the same object.
  s.tweenPos = &tween;
  kit::heading(store, "Store", -60, "popUpHeading");
  kit::icon("StoreIcon", store, "store", {64, 64}, {0.5f, 1}, {-150, -60}, "gold");
  kit::caption(store, "Body", {1000, 300}, {0.5f, 0.5f}, {0, 20}, m.texts.storeText, "popUpBody");
  // The lambda copies destroyOnBack because it runs long after this function has returned. The two
  // handlers differ only by an underscore in their names, so take care not to swap them.
  GameObject* back = kit::button("Back", store, {280, 100}, {0.5f, 0}, {0, 80}, "Back",
                                 kit::call(&s,
                                           [destroyOnBack](Store& st) {
                                             if (destroyOnBack) {
                                               st.BackBtnClicked();
                                             } else {
                                               st.Back_BtnClicked();
                                             }
                                           }),
                                 "quiet");
  kit::buttonIcon(back, "back");
  return store;
}

}  // namespace ape
