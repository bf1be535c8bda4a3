/*
 * Times the GPU with a ring of queries: begin() collects finished results and opens the next
 * slot's query, end() closes it and advances the ring, and lastSeconds() collects again before
 * answering.
 */
#include "platform/render/gl_frame_timer.h"

namespace ape {

GLFrameTimer::GLFrameTimer() {
  glGenQueries(kQueries, queries_.data());
}

GLFrameTimer::~GLFrameTimer() {
  glDeleteQueries(kQueries, queries_.data());
}

void GLFrameTimer::begin() {
  collect();
  // A slot still pending after collect() means all four queries are unanswered.
  timing_ = !pending_[static_cast<std::size_t>(next_)];
  if (timing_) glBeginQuery(GL_TIME_ELAPSED, queries_[static_cast<std::size_t>(next_)]);
}

void GLFrameTimer::end() {
  // Without a query begun, glEndQuery would raise a GL error.
  if (!timing_) return;
  glEndQuery(GL_TIME_ELAPSED);
  pending_[static_cast<std::size_t>(next_)] = true;
  next_ = (next_ + 1) % kQueries;
  timing_ = false;
}

std::optional<double> GLFrameTimer::lastSeconds() {
  collect();
  return last_;
}

// Oldest first, so the last one read is the newest frame.
void GLFrameTimer::collect() {
  for (int k = 0; k < kQueries; ++k) {
    // With next_ at 1, the order is 1, 2, 3, 0.
    auto i = static_cast<std::size_t>((next_ + k) % kQueries);
    if (!pending_[i]) continue;
    GLint ready = 0;
    glGetQueryObjectiv(queries_[i], GL_QUERY_RESULT_AVAILABLE, &ready);
    if (ready == 0) break;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &nanoseconds);
    last_ = static_cast<double>(nanoseconds) * 1e-9;
    pending_[i] = false;
  }
}

}  // namespace ape
