/*
 * Keeps the renderer's entry in its runtime's live list up to date.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/live_list.h"

namespace ape {

void MeshRenderer::liveChanged(Runtime& runtime, bool live) {
  LiveList<MeshRenderer>::track(runtime, *this, live);
}

}  // namespace ape
