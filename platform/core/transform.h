#pragma once
// Transform: position, rotation and scale of a game object relative to its parent,
// and its place in the hierarchy. World values are computed from the parent chain and
// kept until this transform or an ancestor changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace ape {

class Transform : public Component {
 public:
  Transform() = default;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the world pose is kept, else the local one.
  void setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int index) const;
  // The direct child with this name, or a path of names separated by '/'.
  Transform* find(std::string_view path) const;
  Transform& root();
  int siblingIndex() const;
  // Moves this transform to the end of its parent's children: drawn last, so on top in
  // an interface, and found last.
  void setAsLastSibling();
  bool isChildOf(const Transform& ancestor) const;

  // Local pose.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return math::toEuler(localRotation_); }
  void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(math::fromEuler(degrees)); }

  // World pose.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return math::toEuler(rotation()); }
  void setEulerAngles(const Vec3& degrees) { setRotation(math::fromEuler(degrees)); }

  Vec3 forward() const;
  Vec3 up() const;
  Vec3 right() const;

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const;  // rotation only
  Vec3 inverseTransformDirection(const Vec3& world) const;

  void translate(const Vec3& delta, bool worldSpace = false);
  void rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  // Rotates about a world axis through a world point, moving the position with it.
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void lookAt(const Vec3& worldTarget, const Vec3& worldUp = math::kUp);

  // Grows whenever this transform or any ancestor changes; physics compares it to
  // notice that an object was moved by game code.
  std::uint64_t changeStamp() const;

  // Move reports, for a module that mirrors some transforms and would otherwise compare
  // all their stamps every step (physics: static colliders and triggers). While watched,
  // the first change of this transform or of an ancestor after watchMoves() or
  // takeMoveReport() puts it on its runtime's movedTransforms() list, once until the
  // report is taken. Watches are counted: each watchMoves() is matched by unwatchMoves().
  void watchMoves();
  void unwatchMoves();
  bool moveReported() const { return moveReported_; }
  // Re-arms the report: the watcher calls it for each transform it takes off the list.
  void takeMoveReport();

 private:
  friend class GameObject;
  friend class Cloner;
  friend class Runtime;
  void touch() {
    ++stamp_;
    invalidateWorld();
  }
  void copyLocalFrom(const Transform& other);
  // Marks the kept world values of this transform and of its whole subtree stale. A stale
  // transform's descendants are all stale, so the walk stops at one already marked.
  void invalidateWorld();
  // Brings the kept world values up to date from the parent chain.
  void refreshWorld() const {
    if (worldStale_) computeWorld();
  }
  void computeWorld() const;
  // The inverse of the world matrix, worked out once per change of the world pose: children
  // placed in world space (walkers, a camera's parts) would otherwise invert it each time.
  const Mat4& worldInverse() const;

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  std::uint64_t stamp_ = 0;

  // World values, each computed exactly as a walk up the parent chain would compute it.
  mutable Mat4 worldMatrix_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1.0f};
  mutable std::uint64_t chainStamp_ = 0;  // the sum of stamp_ up the chain
  mutable bool worldStale_ = true;
  // Made on the first inverse asked for, so transforms nobody inverts carry only a pointer.
  mutable std::unique_ptr<Mat4> worldInverse_;
  mutable bool inverseStale_ = true;
  std::uint32_t moveWatchers_ = 0;
  bool moveReported_ = false;
};

}  // namespace ape
