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
  kit::TextPanel p =
      kit::styledPanel(name, canvas, {1100, 700}, {0.5f, 0.5f}, {0, 0}, style, title);
  p.panel->setActive(false);
  return {p.panel, &p.panel->addComponent<Screen>()};
}

}  // namespace ape
