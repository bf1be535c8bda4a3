#pragma once
// GLRenderer: draws the current runtime's scene with OpenGL 3.3 core (keeping to what
// OpenGL ES 3 also has) into a window: the sky gradient, then every active mesh renderer
// lit by the scene's sun, ambient light and up to eight point lights, with distance fog.

#include <memory>
#include <string>

#include "platform/core/subsystem.h"

namespace ape {

class Window;

struct RenderStats {
  int drawCalls = 0;
  int meshesUploaded = 0;
};

class GLRenderer : public Subsystem {
 public:
  explicit GLRenderer(Window& window);
  ~GLRenderer() override;
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  void render() override;
  const RenderStats& stats() const { return stats_; }
  // Text drawn in the top left corner over everything; empty hides it (F3 toggles it).
  void setOverlay(std::string text) { overlay_ = std::move(text); }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Window& window_;
  RenderStats stats_;
  std::string overlay_;
};

}  // namespace ape
