#pragma once
// SkidMarks: dark strips on the road behind the tyres of a vehicle while they slide. It
// reads the wheel colliders of the vehicle's VehicleControl after every physics step and
// lays one quad per sliding wheel per step into a world-space strip mesh; the oldest
// quads are reused once the strip is full, so marks fade out of existence far behind.

#include <array>
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace ape {

class VehicleControl;

class SkidMarks : public Behaviour {
 public:
  static constexpr std::size_t kMaxQuads = 600;

  float width = 0.3f;         // metres
  float sideSlide = 2.5f;     // a wheel slides past this sideways slip, m/s, and
  float slideAngle = 0.15f;   // past this share of the vehicle's speed (about 9 degrees)
  float forwardSlide = 3.0f;  // ... or past this forward slip (a locked or spinning wheel)
  MaterialRef material;       // the marks' colour

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Quads laid so far (up to kMaxQuads; older ones are then overwritten).
  std::size_t quadsLaid() const { return laid_; }
  const Mesh* strip() const { return mesh_.get(); }

 private:
  void lay(int wheel, const Vec3& from, const Vec3& to, const Vec3& normal);

  Ref<VehicleControl> control_;
  Ref<GameObject> holder_;
  MeshRef mesh_;
  std::array<bool, 4> sliding_{};
  std::array<Vec3, 4> last_{};
  std::size_t laid_ = 0;
};

}  // namespace ape
