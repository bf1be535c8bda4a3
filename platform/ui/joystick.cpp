/*
 * Turns a drag point into a stick deflection and registers live sticks with the runtime.
 */
#include "platform/ui/joystick.h"

#include <glm/geometric.hpp>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/ui/rect_transform.h"

namespace ape {

void Joystick::drag(Vec2 canvasPoint) {
  auto* rt = getComponent<RectTransform>();
  Vec2 centre = rt != nullptr ? rt->rect().center() : Vec2(0, 0);
  Vec2 d = (canvasPoint - centre) / (radius > 0 ? radius : 1.0f);
  float len = glm::length(d);
  // Beyond the radius only the direction is kept: with radius 120, a drag of (240, 0) gives (2,
  // 0), stored as (1, 0).
  value_ = len > 1.0f ? d / len : d;
}

void Joystick::liveChanged(Runtime& runtime, bool live) {
  LiveList<Joystick>::track(runtime, *this, live);
}

}  // namespace ape
