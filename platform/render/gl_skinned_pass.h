#pragma once
// GLSkinnedPass: draws every live SkinnedMeshRenderer, its vertices moved on the GPU by
// the renderer's bone matrices, lit by the frame's sun, ambient light and fog. Runs right
// after the opaque meshes, in their depth and winding state.

#include <memory>

namespace ape {

class DrawList;
struct RenderStats;

class GLSkinnedPass {
 public:
  GLSkinnedPass();
  ~GLSkinnedPass();
  GLSkinnedPass(const GLSkinnedPass&) = delete;
  GLSkinnedPass& operator=(const GLSkinnedPass&) = delete;

  void draw(const DrawList& frame, RenderStats& stats);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ape
