#pragma once
// Cloner: copies a live object tree for instantiate. Internal to the engine core.

#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ape {

class GameObject;

class Cloner {
 public:
  // Clones `original` under `parent`; with a pose, the clone is placed there in world space,
  // otherwise it keeps the original's local pose under its new parent. `table`, when
  // given, receives the mapping from original anchors to clone anchors.
  static GameObject* clone(const GameObject& original, GameObject* parent, const Vec3* position,
                           const Quat* rotation, detail::RemapTable* table = nullptr);
};

}  // namespace ape
