/*
 * Measures a run frame by frame and condenses it into one line of text. The loop brackets each
 * frame with beginFrame and endFrame; the first notes the subsystems' running busy times, the
 * second stores the difference beside the frame's wall time. A small watcher registered with the
 * runtime records scene loads, which endFrame turns into load times, and noteGraphics keeps a
 * separate tally of render qualities. Entries are kept for the whole run, because summary needs
 * them all for its percentiles.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/audio/audio_mixer.h"
#include "platform/core/runtime.h"
#include "platform/core/scenes.h"
#include "platform/physics/physics_world.h"
#include "platform/render/gl_renderer.h"

namespace ape {

// The runtime is given the address of a member, so it must outlive this object, and the destructor
// has to take the watcher out again.
FrameStats::FrameStats(Runtime& runtime) : runtime_(runtime) {
  runtime_.addSubsystem(&watch_);
  runtime_.setSubsystemTiming(true);  // the split between physics, audio and render
}

FrameStats::~FrameStats() {
  runtime_.setSubsystemTiming(false);
  runtime_.removeSubsystem(&watch_);
}

// Only the latest load is remembered: if two scenes load within one frame, the second replaces the
// first. The flag stays up until endFrame has used it or beginFrame clears it.
void FrameStats::LoadWatch::sceneLoaded(const SceneInfo& info) {
  loaded = true;
  scene = info.name;
  at = Clock::now();
}

// Gives totals since timing began, not per frame. Subsystems of other types, the watcher among
// them, match no branch, so their time ends up in the "game" share of the summary.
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

// Call it before the first scene is loaded. It moves the start of that load's timing here, and
// booting_ stops the first beginFrame from discarding the load.
void FrameStats::beginBootLoad() {
  booting_ = true;
  watch_.loaded = false;
  bootStarted_ = Clock::now();
}

void FrameStats::beginFrame() {
  before_ = busy();
  // A scene loaded before the loop (the first one) is shown by the coming frame.
  if (!booting_) watch_.loaded = false;
  // The clock is read last, so taking the busy times is not counted as part of the frame.
  started_ = Clock::now();
}

void FrameStats::endFrame(double extraRenderSeconds) {
  // Read first, so the bookkeeping below stays out of the frame time.
  Clock::time_point now = Clock::now();
  Frame f;
  f.total = std::chrono::duration<double>(now - started_).count();
  // Busy times are running totals: physics at 2.000 s before and 2.004 s after means 4 ms in this
  // frame.
  Split after = busy();
  // A subsystem that joined during the frame counts from zero; one that left drops out.
  f.split.physics = std::max(0.0, after.physics - before_.physics);
  f.split.audio = std::max(0.0, after.audio - before_.audio);
  // The extra seconds are what the loop spent waiting in finish or swap, outside the renderer's
  // own count. They are added after the clamp, so they remain even if the renderer has left.
  f.split.render = std::max(0.0, after.render - before_.render) + extraRenderSeconds;
  sum_.physics += f.split.physics;
  sum_.audio += f.split.audio;
  sum_.render += f.split.render;
  frames_.push_back(f);
  if (watch_.loaded) {
    // If booting began at 0 s, the scene was loaded at 1.2 s and this first frame ended at 1.5 s,
    // the entry reads 1500 ms, built in 1200 ms. Later loads are measured from the start of their
    // frame.
    Clock::time_point from = booting_ ? bootStarted_ : started_;
    loads_.push_back({watch_.scene, std::chrono::duration<double>(now - from).count(),
                      std::chrono::duration<double>(watch_.at - from).count()});
    watch_.loaded = false;
  }
  booting_ = false;
}

void FrameStats::noteGraphics(std::string_view choice, const RenderQuality& quality) {
  // The first call has nothing to compare with and is no change. Qualities A, B, A make two
  // changes but only two entries below, with 2 frames and 1.
  if (graphicsFrames_ > 0 && !(quality == lastQuality_)) ++qualityChanges_;
  lastQuality_ = quality;
  graphicsChoice_ = choice;
  ++graphicsFrames_;
  for (QualityFrames& q : qualities_) {
    if (q.quality == quality) {
      ++q.frames;
      return;
    }
  }
  qualities_.push_back({quality, 1});
}

std::string FrameStats::summary() const {
  // Beyond this point there is at least one frame, which front(), the division by n and the rank
  // calculation rely on.
  if (frames_.empty()) return "frame stats: 0 frames";
  std::vector<double> sorted;
  sorted.reserve(frames_.size());
  for (const Frame& f : frames_)
    sorted.push_back(f.total);
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) {
    // Nearest rank, without averaging: with 10 frames the median is ceil(5) - 1 = index 4, and p95
    // is ceil(9.5) - 1 = index 9.
    auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(i, sorted.size() - 1)] * 1000.0;
  };
  double n = static_cast<double>(frames_.size());
  double total = std::accumulate(sorted.begin(), sorted.end(), 0.0);
  // Whatever the three measured parts do not explain, held at zero in case they add up to more
  // than the total.
  double game = std::max(0.0, total - sum_.physics - sum_.audio - sum_.render);
  char text[512];
  std::snprintf(text, sizeof text,
                "frame stats: %zu frames; frame time min %.3f ms, median %.3f ms, p95 %.3f ms, "
                "p99 %.3f ms; "
                "per frame: game %.3f ms, physics %.3f ms, audio %.3f ms, render %.3f ms",
                frames_.size(), sorted.front() * 1000.0, at(0.5), at(0.95), at(0.99),
                game / n * 1000.0, sum_.physics / n * 1000.0, sum_.audio / n * 1000.0,
                sum_.render / n * 1000.0);
  std::string out = text;
  // The three slowest frames, by number (from 0), to tell a one-off stall from a pattern.
  std::vector<std::size_t> order(frames_.size());
  std::iota(order.begin(), order.end(), 0);
  std::size_t shown = std::min<std::size_t>(3, order.size());
  // Only indices are moved, so frames_ keeps its time order and each index still serves as the
  // frame number.
  std::partial_sort(
      order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
      [&](std::size_t a, std::size_t b) { return frames_[a].total > frames_[b].total; });
  out += "; slowest:";
  for (std::size_t k = 0; k < shown; ++k) {
    const Frame& f = frames_[order[k]];
    std::snprintf(text, sizeof text, "%s #%zu %.1f ms (render %.1f ms)", k > 0 ? "," : "", order[k],
                  f.total * 1000.0, f.split.render * 1000.0);
    out += text;
  }
  if (!loads_.empty()) {
    out += "; scene loads:";
    for (std::size_t k = 0; k < loads_.size(); ++k) {
      const SceneLoad& l = loads_[k];
      std::snprintf(text, sizeof text, "%s %s %.1f ms (built in %.1f ms)", k > 0 ? "," : "",
                    l.scene.c_str(), l.seconds * 1000.0, l.buildSeconds * 1000.0);
      out += text;
    }
  }
  // These shares are divided by the noteGraphics calls, not by frames_, so the section is left out
  // when there were none.
  if (graphicsFrames_ > 0) {
    // The share of frames at each scale, highest first, and how often the extras were off.
    std::vector<std::pair<float, std::size_t>> scales;
    std::size_t noShadows = 0, noDetail = 0;
    for (const QualityFrames& q : qualities_) {
      // Qualities that differ only in shadows or detail share a scale and are merged: 30 frames
      // with shadows and 10 without at 0.75 give one entry of 40.
      auto it = std::find_if(scales.begin(), scales.end(),
                             [&](const auto& s) { return s.first == q.quality.scale; });
      if (it == scales.end()) {
        scales.push_back({q.quality.scale, q.frames});
      } else {
        it->second += q.frames;
      }
      if (!q.quality.shadows) noShadows += q.frames;
      if (!q.quality.detail) noDetail += q.frames;
    }
    std::sort(scales.begin(), scales.end(), [](auto& a, auto& b) { return a.first > b.first; });
    auto share = [&](std::size_t count) {
      return 100.0 * static_cast<double>(count) / static_cast<double>(graphicsFrames_);
    };
    out += "; graphics " + graphicsChoice_ + ": scale";
    for (std::size_t k = 0; k < scales.size(); ++k) {
      std::snprintf(text, sizeof text, "%s %.2f %.1f%%", k > 0 ? "," : "", scales[k].first,
                    share(scales[k].second));
      out += text;
    }
    // A frame with both extras off counts in both shares, so unlike the scale shares these need
    // not add up to 100%.
    std::snprintf(text, sizeof text, "; shadows off %.1f%%, detail off %.1f%%; %d changes",
                  share(noShadows), share(noDetail), qualityChanges_);
    out += text;
  }
  return out;
}

}  // namespace ape
