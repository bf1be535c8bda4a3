#pragma once
// ArrowPointer: the arrow above the player's vehicle that points where the mission goes
// next, its PlayerController's `target`. It turns to a new target within a few frames and
// keeps its own heading while the vehicle turns under it. It leans toward the camera that
// draws the scene, so it reads from the chase view behind and above the vehicle: a target
// straight ahead raises its nose, as a sign's arrow for "straight on" points up, a target
// behind dips it, and a target to one side turns its face to the camera. Kidnapping levels
// have no route to point along: there it is absent. It is a guide for the chase view: a camera
// as close as the cab's own viewpoints would see nothing but the arrow, so there it hides.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/mesh.h"

namespace ape {

class GameObject;
class PlayerController;

// Tuned in data/guidance.json.
struct ArrowPointerSettings {
  float turnRate = 20.0f;   // 1/s: the heading closes on the target's as exp(-turnRate t)
  float liftAhead = 50.0f;  // degrees the nose rises for a target straight away from the camera
  float faceCamera = 0.6f;  // 0 keeps the face up, 1 turns it fully toward the camera
  float height = 3.1f;      // metres above the vehicle's origin
  float hideWithin = 4.5f;  // metres: a camera this close (the cab's viewpoints) sees none
};

class ArrowPointer : public Behaviour {
 public:
  Ref<PlayerController> player;  // whose target it shows
  ArrowPointerSettings settings;

  void LateUpdate() override;

  // The rotation of an arrow at `from` pointing to `to`, seen from `eye` (the arrow's tip
  // is its +Z, its face +Y).
  static Quat aim(const Vec3& from, const Vec3& to, const Vec3& eye, const ArrowPointerSettings& s);
  // The pointer above `vehicle`, turning to `player`'s target: an arrow 2 m long and 0.3 m
  // thick, a bright face on a darker rim.
  static GameObject* build(GameObject* vehicle, PlayerController* player,
                           const ArrowPointerSettings& settings);

 private:
  Quat shown_{1, 0, 0, 0};  // the world rotation drawn last
  bool aimed_ = false;      // shown_ holds an aim (the first one is taken at once)
};

}  // namespace ape
