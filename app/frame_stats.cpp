#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio_mixer.h"
#include "platform/core/runtime.h"
#include "platform/core/subsystem.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl_renderer.h"

namespace ape {

FrameStats::Split FrameStats::busy() const {
  Split s;
  for (const Subsystem* sub : runtime_.subsystems()) {
    if (dynamic_cast<const PhysicsWorld*>(sub) != nullptr) {
      s.physics += sub->busySeconds;
    } else if (dynamic_cast<const AudioMixer*>(sub) != nullptr) {
      s.audio += sub->busySeconds;
    } else if (dynamic_cast<const GLRenderer*>(sub) != nullptr) {
      s.render += sub->busySeconds;
    }
  }
  return s;
}

void FrameStats::beginFrame() {
  before_ = busy();
  started_ = std::chrono::steady_clock::now();
}

void FrameStats::endFrame(double extraRenderSeconds) {
  double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  Split after = busy();
  // A subsystem that joined during the frame counts from zero; one that left drops out.
  sum_.physics += std::max(0.0, after.physics - before_.physics);
  sum_.audio += std::max(0.0, after.audio - before_.audio);
  sum_.render += std::max(0.0, after.render - before_.render) + extraRenderSeconds;
  totals_.push_back(total);
}

std::string FrameStats::summary() const {
  char text[320];
  if (totals_.empty()) return "frame stats: 0 frames";
  std::vector<double> sorted = totals_;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) {
    auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(i, sorted.size() - 1)] * 1000.0;
  };
  double n = static_cast<double>(totals_.size());
  double total = 0;
  for (double t : totals_)
    total += t;
  double game = std::max(0.0, total - sum_.physics - sum_.audio - sum_.render);
  std::snprintf(text, sizeof text,
                "frame stats: %zu frames; frame time min %.3f ms, median %.3f ms, p99 %.3f ms; "
                "per frame: game %.3f ms, physics %.3f ms, audio %.3f ms, render %.3f ms",
                totals_.size(), sorted.front() * 1000.0, at(0.5), at(0.99), game / n * 1000.0,
                sum_.physics / n * 1000.0, sum_.audio / n * 1000.0, sum_.render / n * 1000.0);
  return text;
}

}  // namespace ape
