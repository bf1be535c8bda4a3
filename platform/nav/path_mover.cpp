/*
 * Moves an object along its waypoints by spending each frame's time on the legs of the path. The
 * position is held as leg_, the waypoint last reached, and legTime_, the linear fraction of the
 * way to the next one. advance() changes these two, nextIndex() applies the loop mode, and place()
 * turns them into a transform. Nothing moves until Start() has run, and pausing leaves both values
 * untouched.
 */
#include "platform/nav/path_mover.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace ape {

PathMover::PathMover(const PathMover& other)
    : Behaviour(other),
      waypoints(other.waypoints),
      speed(other.speed),
      easing(other.easing),
      loop(other.loop),
      orientToPath(other.orientToPath),
      playOnStart(other.playOnStart),
      animator(other.animator),
      movingParameter(other.movingParameter) {}

void PathMover::Start() {
  started_ = true;
  leg_ = 0;
  legTime_ = 0;
  direction_ = 1;
  finished_ = waypoints.size() < 2;
  if (!waypoints.empty()) place();
  // A Pause() made before Start() holds even when playOnStart is true.
  paused_ = !playOnStart || paused_;
  setMovingAnimation(!paused_ && !finished_);
}

void PathMover::Pause() {
  paused_ = true;
  setMovingAnimation(false);
}

void PathMover::Resume() {
  paused_ = false;
  setMovingAnimation(!finished_);
}

void PathMover::setMovingAnimation(bool moving) {
  if (animator && !movingParameter.empty()) animator->setBool(movingParameter, moving);
}

void PathMover::Update() {
  advance(Time::deltaTime());
}

// Restart wraps around: with 4 waypoints, 3 + 1 gives 0. The other modes may return -1 or n, which
// callers must check before indexing, as it marks the end of the path.
int PathMover::nextIndex(int i) const {
  int n = static_cast<int>(waypoints.size());
  int next = i + direction_;
  if (loop == Loop::Restart) return (next % n + n) % n;
  return next;
}

void PathMover::advance(float dt) {
  if (!started_ || paused_ || finished_ || dt <= 0 || speed <= 0) return;
  int n = static_cast<int>(waypoints.size());
  if (n < 2) return;
  // Seconds still to spend. When all waypoints coincide, no leg uses any of it, and only the cap
  // on passes ends the loop.
  float left = dt;
  // A long frame may cross several waypoints; legs of zero length are skipped.
  for (int guard = 0; guard < 4 * n && left > 0; ++guard) {
    int next = nextIndex(leg_);
    if (next < 0 || next >= n) {
      // At the last waypoint only the direction flips; the next pass then finds the waypoint
      // before it.
      if (loop == Loop::PingPong) {
        direction_ = -direction_;
        continue;
      }
      finished_ = true;
      setMovingAnimation(false);
      break;
    }
    float length = math::distance(waypoints[static_cast<std::size_t>(leg_)],
                                  waypoints[static_cast<std::size_t>(next)]);
    float legSeconds = length / speed;
    // A 10 m leg at 5 m/s takes 2 s; at legTime_ 0.75 it needs 0.5 s more. With 0.6 s left the
    // waypoint is reached and 0.1 s carries over to the next leg.
    float needed = (1.0f - legTime_) * legSeconds;
    if (legSeconds <= 0 || left >= needed) {
      left -= std::max(needed, 0.0f);
      leg_ = next;
      legTime_ = 0;
      // Finishing on arrival switches the animation off in this same call, not one frame later.
      if (loop == Loop::Once && nextIndex(leg_) >= n) {
        finished_ = true;
        setMovingAnimation(false);
        break;
      }
      continue;
    }
    legTime_ += left / legSeconds;
    left = 0;
  }
  place();
}

void PathMover::place() {
  int n = static_cast<int>(waypoints.size());
  if (n == 0) return;
  const Vec3& a = waypoints[static_cast<std::size_t>(leg_)];
  int next = nextIndex(leg_);
  if (finished_ || next < 0 || next >= n || n < 2) {
    transform().setPosition(a);
    return;
  }
  const Vec3& b = waypoints[static_cast<std::size_t>(next)];
  float t = legTime_;
  // Easing bends only the drawn position: 0.25 becomes about 0.16, while legTime_ stays linear.
  if (easing == Easing::EaseInOut) t = t * t * (3.0f - 2.0f * t);
  transform().setPosition(math::lerp(a, b, t));
  // Height is dropped so that slopes do not pitch the object; a purely vertical leg keeps the old
  // rotation.
  Vec3 flat(b.x - a.x, 0, b.z - a.z);
  if (orientToPath && glm::length(flat) > 1e-4f) {
    transform().setRotation(math::lookRotation(glm::normalize(flat)));
  }
}

}  // namespace ape
