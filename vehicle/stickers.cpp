/*
 * Gives one listed material to each sticker renderer that is set; an index outside the list only
 * logs a warning.
 */
#include "vehicle/stickers.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace ape {

void Stickers::StickersTexturesChange(int index) {
  if (index < 0 || index >= static_cast<int>(matList.size())) {
    Log::warn("Stickers on ", gameObject().name(), ": no sticker material ", index, " (",
              matList.size(), " in the list)");
    return;
  }
  for (const Ref<MeshRenderer>& r : stickersList) {
    if (r) r->material = matList[static_cast<std::size_t>(index)];
  }
}

}  // namespace ape
