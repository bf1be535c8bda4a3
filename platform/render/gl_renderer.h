#pragma once
// GLRenderer: draws the current runtime's scene with OpenGL 3.3 core (keeping to what
// OpenGL ES 3 also has) into a window. Each frame gathers a DrawList from the live lists,
// then draws the sun's shadow map and, into a 4x multisampled target where there is one,
// the opaque meshes nearest first (lit by the sun, the ambient light and up to
// eight point lights, with distance fog), the sky gradient behind them, transparent meshes
// and particles blended on top; the target is resolved into the window and the interface
// drawn last. At a scene scale below 1 (RenderQuality) the scene is drawn smaller and
// scaled up into the window; the interface is drawn at the window's own resolution.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/subsystem.h"
#include "platform/render/render_quality.h"

namespace ape {

class DrawList;
class Window;

struct RenderStats {
  int drawCalls = 0;
  int meshesUploaded = 0;
  int shadowDrawCalls = 0;   // meshes drawn into the sun's shadow map
  int charactersCulled = 0;  // skinned meshes outside the view, neither posed nor drawn
  int flushes = 0;           // times the frame's commands were handed over before its end
};

class GLRenderer : public Subsystem {
 public:
  explicit GLRenderer(Window& window);
  ~GLRenderer() override;
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  // Marks the runtime as drawn (RenderOutput) before its frame's updates run.
  void beginFrame() override;
  void render() override;
  // Starts the interface's fade from black (UiTransition; off unless the game sets it).
  void sceneLoaded(const SceneInfo& scene) override;
  // 4x multisampling of the scene: Automatic uses it on a GPU but not on a software
  // rasteriser, where it costs several frames' worth of time. Without a multisampled
  // target the scene is drawn straight into the window.
  enum class Multisampling { Automatic, On, Off };
  void setMultisampling(Multisampling mode);
  // Whether the driver draws on the CPU (llvmpipe and the like).
  bool onSoftwareRasteriser() const { return software_; }
  // Times each frame on the GPU with timer queries (on by default on a GPU; a software
  // rasteriser's drawing shows in the frame's own time).
  void setGpuTiming(bool on) { gpuTiming_ = on; }
  // The GPU time of the latest frame the driver has answered for; nothing without timing.
  std::optional<double> gpuSeconds() const;
  // Whether the last frame was drawn multisampled.
  bool multisampled() const;
  // Hands the shadow and opaque passes to the driver in parts of at least `draws` draw
  // calls, so a software rasteriser's threads start on the first meshes while the rest
  // are still sent (0: all at the end of the frame). kAutomatic does so on a software
  // rasteriser only.
  static constexpr int kAutomatic = -1;
  void setFlushEvery(int draws);
  // The scene's scale (clamped to 0.5..1), shadows and detail maps from the next frame on.
  void setQuality(const RenderQuality& quality);
  const RenderQuality& quality() const { return quality_; }
  // The size the last frame's scene was drawn at, in pixels.
  int sceneWidth() const { return sceneWidth_; }
  int sceneHeight() const { return sceneHeight_; }
  const RenderStats& stats() const { return stats_; }
  // What the last frame drew.
  const DrawList& drawList() const;
  // Text drawn in the top left corner over everything; empty hides it (F3 toggles it).
  void setOverlay(std::string text) { overlay_ = std::move(text); }

 private:
  // Compiles every program in every state the passes use, once, at start-up.
  void warmUp();
  // The steps of render(), in order.
  void drawShadowMap();
  void clearToBackground();
  void drawOpaque();
  void drawSky();
  void drawTransparent();
  void drawParticles();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  Window& window_;
  RenderStats stats_;
  int flushEvery_ = 0;
  std::string overlay_;
  RenderQuality quality_;
  bool software_ = false;
  bool gpuTiming_ = false;
  int sceneWidth_ = 0, sceneHeight_ = 0;
};

}  // namespace ape
