#pragma once
// BodyInterpolation: draws bodies that ask for it (Rigidbody::setInterpolate) between their
// last two fixed steps. Physics runs at its fixed step, frames at whatever rate the screen
// has; without blending a body moves 0, 1 or 2 steps' worth from one frame to the next.
//
// After the frame's fixed steps the transform of each such body is set to the blend of its
// previous and current step poses (by how far the clock has run past the last step), so
// Update, LateUpdate (the cameras) and the renderer see an even motion. At the start of the
// next frame the step's own pose is put back before any FixedUpdate runs, unless game code
// moved the object in between: then its move stands, as a teleport.

#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/subsystem.h"

namespace ape {

class Rigidbody;
class Runtime;

class BodyInterpolation : public Subsystem {
 public:
  static BodyInterpolation& of(Runtime& runtime);

  void add(Rigidbody& body);
  void remove(Rigidbody& body);

  void beginFrame() override;
  void fixedStep(float dt) override;
  void fixedStepsDone(float fraction) override;

 private:
  struct Entry {
    Rigidbody* body = nullptr;
    Vec3 previousPosition{0.0f};
    Quat previousRotation{1, 0, 0, 0};
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    bool recorded = false;         // position/rotation hold a step's pose
    bool drawn = false;            // the transform holds the blended pose
    std::uint64_t drawnStamp = 0;  // the transform's stamp once blended
    std::uint64_t stepStamp = 0;   // the transform's stamp with the step's pose
  };
  std::vector<Entry> entries_;
  bool registered_ = false;
};

}  // namespace ape
