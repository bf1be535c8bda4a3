/*
 * Keeps the skinned renderer's entry in its runtime's live list up to date.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/core/live_list.h"

namespace ape {

void SkinnedMeshRenderer::liveChanged(Runtime& runtime, bool live) {
  LiveList<SkinnedMeshRenderer>::track(runtime, *this, live);
}

}  // namespace ape
