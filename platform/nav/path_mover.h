#pragma once
// PathMover: moves its object along a path of waypoints at a set speed, each leg eased
// as a tween, facing the way it goes. Pause() halts it where it is and switches its
// animator to the idle animation; Resume() carries on from that very point with the
// moving one. At the end of the path it stops, starts over, or comes back, as `loop` says.
//
// The animation switch is one bool parameter (`movingParameter`) on `animator`, so the
// same mover drives walkers and cars (whose animator turns the wheels).

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace ape {

class Animator;

class PathMover : public Behaviour {
 public:
  enum class Loop { Once, Restart, PingPong };
  enum class Easing { Linear, EaseInOut };

  std::vector<Vec3> waypoints;  // world positions; the object starts at the first
  float speed = 5.0f;           // m/s along a leg (its average, when eased)
  Easing easing = Easing::Linear;
  Loop loop = Loop::Restart;  // Restart closes the path back to the first waypoint
  bool orientToPath = true;
  bool playOnStart = true;  // moving from the first frame; otherwise paused
  Ref<Animator> animator;   // optional: gets `movingParameter` true while moving
  std::string movingParameter = "Moving";

  PathMover() = default;
  PathMover(const PathMover& other);
  PathMover& operator=(const PathMover&) = delete;

  void Pause();
  void Resume();
  bool isPaused() const { return paused_; }
  bool finished() const { return finished_; }
  // Index of the waypoint the current leg starts from, and how far along it (0..1).
  int legIndex() const { return leg_; }
  float legProgress() const { return legTime_; }

  void Start() override;
  void Update() override;

  // Moves along the path by `dt` seconds (Update passes the frame's scaled time).
  void advance(float dt);

 private:
  int nextIndex(int i) const;
  void place();
  void setMovingAnimation(bool moving);

  bool paused_ = false;
  bool started_ = false;
  bool finished_ = false;
  int leg_ = 0;
  int direction_ = 1;  // +1 forward, -1 coming back (ping-pong)
  float legTime_ = 0;  // fraction of the current leg done
};

}  // namespace ape
