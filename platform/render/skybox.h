#pragma once
// Skybox: the sky material a camera draws behind the scene.

#include "platform/core/behaviour.h"
#include "platform/render/material.h"

namespace ape {

class Skybox : public Behaviour {
 public:
  MaterialRef material;
};

}  // namespace ape
