#pragma once
// Vector, rotation and colour types with the game's interpolation helpers.
//
// Axes: +X right, +Y up, +Z forward. A positive rotation about +Y turns +Z toward +X,
// so positive yaw and positive steer turn right. Euler angles are degrees, applied
// Z first, then X, then Y (roll, pitch, yaw).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ape {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  friend bool operator==(const Color&, const Color&) = default;
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

float clamp(float v, float lo, float hi);
float clamp01(float v);

// a + (b - a) * t with t clamped to [0, 1].
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Color lerp(const Color& a, const Color& b, float t);
float lerpUnclamped(float a, float b, float t);
// Where v sits between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float v);

// Moves a toward b by at most maxDelta; b itself once within reach.
float toward(float a, float b, float maxDelta);
Vec3 toward(const Vec3& a, const Vec3& b, float maxDelta);

// Shortest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float from, float to);
// Wraps t into [0, length).
float repeat(float t, float length);

// Normalised linear blend of two rotations, t clamped to [0, 1]; takes the short way round.
Quat nlerp(const Quat& a, const Quat& b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);

Quat fromEuler(const Vec3& degrees);
inline Quat fromEuler(float x, float y, float z) {
  return fromEuler(Vec3{x, y, z});
}
// Euler angles in degrees, each in [0, 360).
Vec3 toEuler(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
// Angle in degrees between two rotations.
float angle(const Quat& a, const Quat& b);

float magnitude(const Vec3& v);
Vec3 normalized(const Vec3& v);  // zero vector stays zero
float distance(const Vec3& a, const Vec3& b);

}  // namespace math
}  // namespace ape
