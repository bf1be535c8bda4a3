#include "platform/physics/body_interpolation.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/physics/rigidbody.h"

namespace ape {
namespace {

// A body that moved further than this in one step was put there: it is not blended
// along the way.
constexpr float kTeleportDistance = 10.0f;

}  // namespace

BodyInterpolation& BodyInterpolation::of(Runtime& runtime) {
  BodyInterpolation& b = runtime.state<BodyInterpolation>();
  if (!b.registered_) {
    b.registered_ = true;
    runtime.addSubsystem(&b);
  }
  return b;
}

void BodyInterpolation::add(Rigidbody& body) {
  for (const Entry& e : entries_) {
    if (e.body == &body) return;
  }
  Entry e;
  e.body = &body;
  entries_.push_back(e);
}

void BodyInterpolation::remove(Rigidbody& body) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.body == &body; });
  if (it == entries_.end()) return;
  // A body leaving mid-frame keeps the pose of its last step.
  if (it->drawn && body.transform().changeStamp() == it->drawnStamp) {
    body.transform().setPositionAndRotation(it->position, it->rotation);
  }
  entries_.erase(it);
}

void BodyInterpolation::beginFrame() {
  for (Entry& e : entries_) {
    if (!e.drawn) continue;
    e.drawn = false;
    Transform& t = e.body->transform();
    if (t.changeStamp() != e.drawnStamp) {
      e.recorded = false;  // game code moved it: a teleport, blended from nowhere
      continue;
    }
    t.setPositionAndRotation(e.position, e.rotation);
    e.body->acceptTransformPose();
    e.stepStamp = t.changeStamp();
  }
}

void BodyInterpolation::fixedStep(float /*dt*/) {
  for (Entry& e : entries_) {
    Transform& t = e.body->transform();
    Vec3 p = t.position();
    Quat r = t.rotation();
    bool jumped = math::distance(p, e.position) > kTeleportDistance;
    if (!e.recorded || jumped || e.body->isKinematic()) {
      e.previousPosition = p;
      e.previousRotation = r;
    } else {
      e.previousPosition = e.position;
      e.previousRotation = e.rotation;
    }
    e.position = p;
    e.rotation = r;
    e.recorded = true;
    e.stepStamp = t.changeStamp();
  }
}

void BodyInterpolation::fixedStepsDone(float fraction) {
  for (Entry& e : entries_) {
    if (!e.recorded || e.drawn || e.body->isKinematic()) continue;
    Transform& t = e.body->transform();
    // Game code moved it since the step: its pose stands.
    if (t.changeStamp() != e.stepStamp) continue;
    Vec3 p = math::lerp(e.previousPosition, e.position, fraction);
    Quat r = math::slerp(e.previousRotation, e.rotation, fraction);
    t.setPositionAndRotation(p, r);
    e.body->acceptTransformPose();
    e.drawn = true;
    e.drawnStamp = t.changeStamp();
  }
}

}  // namespace ape
