#pragma once
// NavMeshModifier: overrides how a NavMeshSurface reads the colliders of this object and
// its children: as floor, as an obstacle, or not at all.

#include "platform/core/component.h"

namespace ape {

class NavMeshModifier : public Component {
 public:
  enum class Mode { Walkable, Obstacle, Ignore };
  Mode mode = Mode::Obstacle;

  NavMeshModifier() = default;
  explicit NavMeshModifier(Mode m) : mode(m) {}
  NavMeshModifier(const NavMeshModifier& other) : Component(other), mode(other.mode) {}
};

}  // namespace ape
