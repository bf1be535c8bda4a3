#pragma once
// FrameStats: frame times of a run and where they went (--frame-stats). Each frame is
// timed from just before Runtime::frame to just after the window's swap; the time each
// subsystem spent in its calls (Subsystem::busySeconds) is grouped into physics, audio
// and render, and the rest of the frame is the game's own work.
//
// It also times scene loads: from the scene switch to the end of the first frame that
// shows the new scene. A load inside a frame (a button, the loading screen) switches at
// the frame's end and that frame draws the new scene, so the whole frame counts; the
// first scene is loaded before the loop (`beginBootLoad`) and counts up to the end of the
// first frame.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/subsystem.h"
#include "platform/render/render_quality.h"

namespace ape {

class Runtime;

class FrameStats {
 public:
  explicit FrameStats(Runtime& runtime);
  ~FrameStats();
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  // The first scene's load starts now (call just before GameHost::start).
  void beginBootLoad();
  void beginFrame();
  // Time spent outside the runtime that belongs to drawing (the swap).
  void endFrame(double extraRenderSeconds = 0);
  std::size_t frames() const { return frames_.size(); }
  // The Graphics choice and the quality the frame was drawn at (windowed runs).
  void noteGraphics(std::string_view choice, const RenderQuality& quality);

  struct SceneLoad {
    std::string scene;
    double seconds = 0;       // scene switch to the end of its first frame
    double buildSeconds = 0;  // scene switch until its objects were awake
  };
  const std::vector<SceneLoad>& sceneLoads() const { return loads_; }

  // "frame stats: N frames; frame time min .. ms, median .. ms, p95 .. ms, p99 .. ms; per
  // frame: game
  // .. ms, physics .. ms, audio .. ms, render .. ms; slowest: #F .. ms (render .. ms), ...;
  // scene loads: NAME .. ms (built in .. ms), ...; graphics CHOICE: scale 1.00 90.0%, 0.90
  // 10.0%; shadows off ..%, detail off ..%; N changes" (the graphics part once noted)
  std::string summary() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Split {
    double physics = 0, audio = 0, render = 0;
  };
  struct Frame {
    double total = 0;  // seconds
    Split split;
  };
  // Notes when a scene's builder has run.
  struct LoadWatch : Subsystem {
    void sceneLoaded(const SceneInfo& scene) override;
    bool loaded = false;
    std::string scene;
    Clock::time_point at;
  };
  Split busy() const;

  Runtime& runtime_;
  LoadWatch watch_;
  bool booting_ = false;
  Clock::time_point bootStarted_;
  Clock::time_point started_;
  Split before_;
  std::vector<Frame> frames_;
  Split sum_;
  std::vector<SceneLoad> loads_;
  struct QualityFrames {
    RenderQuality quality;
    std::size_t frames = 0;
  };
  std::string graphicsChoice_;
  std::vector<QualityFrames> qualities_;  // in the order first drawn
  std::size_t graphicsFrames_ = 0;
  int qualityChanges_ = 0;
  RenderQuality lastQuality_;
};

}  // namespace ape
