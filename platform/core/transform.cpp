/*
 * Keeps a tree of local poses and works out world poses from it when they are asked for. Setters
 * change the local pose and call touch; invalidateWorld marks a subtree stale, and computeWorld
 * later rebuilds a node from its parent's fresh values. World-space setters first turn their input
 * into the parent's space. Change stamps and move reports tell other code that a pose may differ,
 * so reparenting and invalidation must keep both in step with the cache.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace ape {

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      // The first child of that name wins, with no way back: for "a/b", a second "a" is not tried
      // when the first lacks "b". An empty path gives this transform, and "a/" the same as "a".
      if (c->gameObject().name() == step) {
        next = c;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr)
    t = t->parent_;
  return *t;
}

int Transform::siblingIndex() const {
  if (parent_ == nullptr) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::setAsLastSibling() {
  if (parent_ == nullptr) return;
  std::vector<Transform*>& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // Moves this one to the end and keeps the others in order: b in [a, b, c, d] gives [a, c, d, b].
  if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself; setParent relies on that
  // to refuse itself as parent as well as a descendant.
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent != nullptr && parent->isChildOf(*this)) {
    Log::error("setParent: ", gameObject().name(), " cannot become a child of its own descendant ",
               parent->gameObject().name());
    return;
  }
  GameObject& self = gameObject();
  std::vector<GameObject*> subtree;
  self.collectSubtree(subtree);
  // Activity depends on the ancestors, so it is read before the relink, one entry per object of
  // subtree in the same order, for activityChanged to compare.
  std::vector<bool> before;
  for (GameObject* o : subtree)
    before.push_back(o->activeInHierarchy());

  // The world pose and stamp must also be read under the old parent; after the relink they would
  // describe the new chain.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  std::uint64_t stampBefore = changeStamp();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  invalidateWorld();
  // The change stamp sums the chain's own stamps, so a new chain with a smaller sum could
  // give back the stamp read before the move and hide it: raise our own part so the sum
  // grows (the touch below adds one more).
  std::uint64_t newChain = parent_ != nullptr ? parent_->changeStamp() : 0;
  // With an old sum of 12, an own stamp of 5 and a new chain of 3, 8 is too small, so the own
  // stamp becomes 9 and the sum 12 again.
  if (stamp_ + newChain < stampBefore) stamp_ = stampBefore - newChain;
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vec3 ps = parent_ != nullptr ? parent_->lossyScale() : Vec3(1.0f);
    // A world scale of 6 under a parent scale of 3 gives a local 2. On an axis where the parent's
    // scale is 0, the world value is kept as the local one.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                   safeDiv(worldScale.z, ps.z)};
  }
  touch();
  self.runtime().activityChanged(self, before, subtree);
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}

void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  touch();
}

void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

void Transform::invalidateWorld() {
  // Stopping here relies on a stale node having only stale descendants. computeWorld upholds this
  // by refreshing the parent before it marks a node fresh.
  if (worldStale_) return;
  worldStale_ = true;
  // A watched transform is kept fresh while no report is out, so every move of it or of
  // an ancestor passes here.
  if (moveWatchers_ != 0 && !moveReported_) {
    // The flag keeps a transform on the list once, however often it moves before takeMoveReport.
    moveReported_ = true;
    gameObject().runtime().movedTransforms_.push_back(this);
  }
  for (Transform* c : children_)
    c->invalidateWorld();
}

void Transform::computeWorld() const {
  // Translation, rotation and scale as one matrix, written out: the product of the three
  // matrices gives these entries (it only adds zeros to them).
  Mat4 local = glm::mat4_cast(localRotation_);
  // Scaling the rotation's columns applies scale first, then rotation, then translation:
  // unrotated, with scale 2 and x position 5, a local x of 1 lands at 7.
  local[0] *= localScale_.x;
  local[1] *= localScale_.y;
  local[2] *= localScale_.z;
  local[3] = Vec4(localPosition_, 1.0f);
  if (parent_ != nullptr) {
    // The parent's cached members are read directly below, so they must be fresh first; this
    // climbs to the root if need be.
    parent_->refreshWorld();
    worldMatrix_ = parent_->worldMatrix_ * local;
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
    // Own stamps 4, 2 and 3 from root to here give 9, so a touch on an ancestor shows in the sum
    // too.
    chainStamp_ = stamp_ + parent_->chainStamp_;
  } else {
    worldMatrix_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    chainStamp_ = stamp_;
  }
  worldStale_ = false;
  inverseStale_ = true;
}

const Mat4& Transform::worldInverse() const {
  refreshWorld();
  if (inverseStale_ || !worldInverse_) {
    // Allocated on first request and then reused, so transforms never asked for an inverse do not
    // carry a second matrix.
    if (!worldInverse_) worldInverse_ = std::make_unique<Mat4>();
    *worldInverse_ = glm::inverse(worldMatrix_);
    inverseStale_ = false;
  }
  return *worldInverse_;
}

Vec3 Transform::position() const {
  return parent_ != nullptr ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  if (parent_ == nullptr) return localRotation_;
  refreshWorld();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (parent_ == nullptr) return localScale_;
  refreshWorld();
  return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
  localPosition_ = parent_ != nullptr ? parent_->inverseTransformPoint(p) : p;
  touch();
}

void Transform::setRotation(const Quat& q) {
  Quat n = glm::normalize(q);
  // Takes the parent's turn off first: a parent at 90 degrees and a target of 120 about the same
  // axis leave a local 30.
  localRotation_ = parent_ != nullptr ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
  touch();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

Vec3 Transform::forward() const {
  return rotation() * math::kForward;
}
Vec3 Transform::up() const {
  return rotation() * math::kUp;
}
Vec3 Transform::right() const {
  return rotation() * math::kRight;
}

Mat4 Transform::localToWorldMatrix() const {
  refreshWorld();
  return worldMatrix_;
}

Mat4 Transform::worldToLocalMatrix() const {
  return worldInverse();
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(worldInverse() * Vec4(world, 1.0f));
}

Vec3 Transform::transformDirection(const Vec3& local) const {
  // Rotation only, so neither position nor scale counts and the length stays, unlike
  // transformPoint.
  return rotation() * local;
}

Vec3 Transform::inverseTransformDirection(const Vec3& world) const {
  return glm::inverse(rotation()) * world;
}

void Transform::translate(const Vec3& delta, bool worldSpace) {
  setPosition(position() + (worldSpace ? delta : transformDirection(delta)));
}

void Transform::rotate(const Vec3& eulerDegrees, bool worldSpace) {
  Quat r = math::fromEuler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    setRotation(r * rotation());
  } else {
    setLocalRotation(localRotation_ * r);
  }
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::angleAxis(degrees, axis);
  // Turns the offset from the point, then the facing by the same angle: 180 degrees about the up
  // axis through the origin takes (1, 0, 0) to (-1, 0, 0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  Vec3 dir = worldTarget - position();
  // A target at nearly the same place gives no direction, so the rotation stays as it was.
  if (glm::length(dir) < 1e-6f) return;
  setRotation(math::lookRotation(dir, worldUp));
}

std::uint64_t Transform::changeStamp() const {
  if (parent_ == nullptr) return stamp_;
  refreshWorld();
  return chainStamp_;
}

void Transform::watchMoves() {
  ++moveWatchers_;
  // A report already out stays on the list; otherwise start fresh, so the next move
  // passes invalidateWorld.
  if (!moveReported_) refreshWorld();
}

void Transform::unwatchMoves() {
  // Only lowers the count; a report already out stays on the runtime's list.
  if (moveWatchers_ > 0) --moveWatchers_;
}

void Transform::takeMoveReport() {
  moveReported_ = false;
  // Left stale, the next move would return at the top of invalidateWorld and go unreported.
  refreshWorld();
}

void Transform::copyLocalFrom(const Transform& other) {
  // The parent is not copied, so under different parents the two world poses can differ.
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  touch();
}

}  // namespace ape
