#pragma once
// GLFrameTimer: how long the GPU took over a frame's commands, from timer queries the
// driver answers a frame or two later. Reading a result before it is ready would stall
// the frame, so a few queries take turns and a frame whose query is still busy goes
// untimed.

#include <array>
#include <optional>

#include "platform/render/gl_program.h"

namespace ape {

class GLFrameTimer {
 public:
  GLFrameTimer();
  ~GLFrameTimer();
  GLFrameTimer(const GLFrameTimer&) = delete;
  GLFrameTimer& operator=(const GLFrameTimer&) = delete;

  // Around the commands of one frame.
  void begin();
  void end();
  // The GPU time of the latest frame whose result has come in; nothing before the first.
  std::optional<double> lastSeconds();

 private:
  void collect();

  static constexpr int kQueries = 4;
  std::array<GLuint, kQueries> queries_{};
  std::array<bool, kQueries> pending_{};
  int next_ = 0;
  bool timing_ = false;
  std::optional<double> last_;
};

}  // namespace ape
