#pragma once
// MeshRenderer: draws the object's mesh with a material.

#include "platform/core/behaviour.h"
#include "platform/render/material.h"

namespace ape {

class MeshRenderer : public Behaviour {
 public:
  MaterialRef material;
};

}  // namespace ape
