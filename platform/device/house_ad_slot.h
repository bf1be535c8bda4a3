#pragma once
// HouseAdSlot: one piece of house content being loaded. A request decides at once
// whether it will fill and answers `latency` seconds later.

namespace ape {

class HouseAdSlot {
 public:
  enum class State { Idle, Loading, Ready, NoFill };

  void request(double now, double latency, bool fills) {
    requested_ = true;
    fills_ = fills;
    answerAt_ = now + latency;
  }
  // Back to idle, as after the content was shown.
  void consume() { requested_ = false; }

  State state(double now) const {
    if (!requested_) return State::Idle;
    if (now < answerAt_) return State::Loading;
    return fills_ ? State::Ready : State::NoFill;
  }
  bool ready(double now) const { return state(now) == State::Ready; }
  // Loading or ready: a new request would only repeat this one.
  bool pending(double now) const {
    State s = state(now);
    return s == State::Loading || s == State::Ready;
  }
  double answerAt() const { return answerAt_; }

 private:
  bool requested_ = false;
  bool fills_ = false;
  double answerAt_ = 0;
};

}  // namespace ape
