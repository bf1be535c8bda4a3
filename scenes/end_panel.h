#pragma once
// The frame the level's end panels and the pause panel share: a hidden panel in the middle
// of the in-level canvas with its title, and the screen component that runs it.

#include <string>
#include <string_view>

#include "platform/core/game_object.h"
#include "scenes/scene_kit.h"

namespace ape {

template <class Screen>
struct EndPanel {
  GameObject* panel = nullptr;
  Screen* screen = nullptr;
};

// `style` is the panel style of data/theme.json. Call inside a build scope.
template <class Screen>
EndPanel<Screen> endPanel(GameObject* canvas, const std::string& name, std::string_view style,
                          const std::string& title) {
  // A little under the middle, so the panel clears the top strip of read-outs and the
  // house banner's strip under it.
  kit::TextPanel p =
      kit::styledPanel(name, canvas, {1100, 700}, {0.5f, 0.5f}, {0, -25}, style, title);
  p.panel->setActive(false);
  return {p.panel, &p.panel->addComponent<Screen>()};
}

}  // namespace ape
