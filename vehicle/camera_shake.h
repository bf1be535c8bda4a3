#pragma once
// CameraShake: shakes its camera for a moment after a crash. The shake is an offset of
// the camera's position that only the drawn frame carries: it is added after every
// LateUpdate and taken off again at the start of the next frame (unless something placed
// the camera since), so the chase view, the fixed viewpoints and the orbit, which move the
// camera from where it stands, never see it and never drift with it.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class CameraShake : public Behaviour {
 public:
  // Shakes the camera by up to `metres`, dying away over `seconds`. A shake stronger
  // than what is left of the one in progress takes over; a weaker one changes nothing.
  void Shake(float metres, float seconds);
  bool isShaking() const { return left_ > 0.0f; }
  // How far the camera is moved in the frame drawn last (zero when still).
  Vec3 offset() const { return offset_; }

  void OnEnable() override;
  void OnDisable() override;

  // The per-frame steps, called by the runtime's shake step (not by game code).
  void applyOffset(float dt);
  void takeOffsetBack();

 private:
  float amplitude_ = 0.0f;  // metres at the start of the shake
  float duration_ = 0.0f;   // seconds
  float left_ = 0.0f;       // seconds still to shake
  float phase_ = 0.0f;      // seconds since the shake began
  Vec3 offset_{0.0f};
  bool applied_ = false;
  std::uint64_t appliedStamp_ = 0;  // the transform's change stamp once the offset was added
};

}  // namespace ape
