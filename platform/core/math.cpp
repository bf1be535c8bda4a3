/*
 * Stateless helpers for blending, wrapping and rotating values. Public angles are in degrees and
 * become radians only around the trigonometric calls. fromEuler and toEuler must keep the same
 * rotation order, since toEuler reads its angles from the matrix that order produces.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace ape::math {

float clamp(float v, float lo, float hi) {
  return std::min(std::max(v, lo), hi);
}
float clamp01(float v) {
  return clamp(v, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
  return a + (b - a) * clamp01(t);
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * clamp01(t);
}
Color lerp(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
float lerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

float inverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return clamp01((v - a) / (b - a));
}

float toward(float a, float b, float maxDelta) {
  if (std::fabs(b - a) <= maxDelta) return b;
  return a + (b > a ? maxDelta : -maxDelta);
}

Vec3 toward(const Vec3& a, const Vec3& b, float maxDelta) {
  Vec3 d = b - a;
  float len = glm::length(d);
  // The zero test matters when maxDelta is negative; without it, equal points would divide by
  // zero.
  if (len <= maxDelta || len == 0.0f) return b;
  return a + d / len * maxDelta;
}

// floor rounds down, so negatives wrap upward: repeat(-30, 360) gives 330. The clamp absorbs
// rounding error.
float repeat(float t, float length) {
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it wraps to 340, then becomes
// -20.
float deltaAngle(float from, float to) {
  float d = repeat(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

Quat nlerp(const Quat& a, const Quat& b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation, so flipping the end when the dot is negative picks the shorter
  // arc.
  Quat end = glm::dot(a, b) < 0.0f ? -b : b;
  Quat q = a * (1.0f - t) + end * t;
  return glm::normalize(q);
}

Quat slerp(const Quat& a, const Quat& b, float t) {
  return glm::slerp(a, b, clamp01(t));
}

Quat angleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat fromEuler(const Vec3& d) {
  // Roll about Z first, then pitch about X, then yaw about Y (all about fixed axes).
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

namespace {
float wrap360(float deg) {
  float w = std::fmod(deg, 360.0f);
  if (w < 0) w += 360.0f;
  // Adding 360 to a tiny negative can round to exactly 360, which must become 0.
  if (w >= 360.0f) w -= 360.0f;
  return w;
}
}  // namespace

Vec3 toEuler(const Quat& qIn) {
  // Inverse of fromEuler: R = Ry * Rx * Rz. Read the angles from the rotation matrix.
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; R(1,2) = -sin(x)
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin returns NaN.
  sx = clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    // Near pitch +90 only yaw minus roll can be recovered: yaw 50 with roll 20 reads back as yaw
    // 30, roll 0.
    z = 0.0f;
  }
  return {wrap360(x * kRad2Deg), wrap360(y * kRad2Deg), wrap360(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = normalized(forward);
  if (glm::length(f) == 0.0f) return Quat(1, 0, 0, 0);
  Vec3 r = glm::cross(up, f);
  // When up is zero or parallel to forward the cross product vanishes, so another axis stands in,
  // chosen not to be parallel to forward itself.
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
  // The dot is the cosine of half the angle, hence the doubling below; its absolute value treats q
  // and -q as equal.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

float magnitude(const Vec3& v) {
  return glm::length(v);
}
Vec3 normalized(const Vec3& v) {
  float l = glm::length(v);
  return l > 1e-9f ? v / l : Vec3(0.0f);
}
float distance(const Vec3& a, const Vec3& b) {
  return glm::length(a - b);
}

}  // namespace ape::math
