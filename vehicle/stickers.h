#pragma once
// Stickers: swaps the material of a vehicle's sticker surfaces.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace ape {

// Stickers: swaps the material of a vehicle's sticker surfaces.
class Stickers : public Behaviour {
 public:
  std::vector<Ref<MeshRenderer>> stickersList;
  std::vector<MaterialRef> matList;

  void StickersTexturesChange(int index);
};

}  // namespace ape
