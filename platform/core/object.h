#pragma once
// Object: the base of everything a Ref can point at (game objects and components).
//
// Each object owns an Anchor, a small shared record that points back at it. Refs hold
// the anchor, not the object, and the anchor is cleared when the object is destroyed,
// so a Ref to a destroyed object reads empty instead of dangling.

#include <cstdint>
#include <memory>

namespace ape {

class Object;

struct Anchor {
  Object* object = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  // A copy is a new object: it gets its own anchor and id.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }

  // Unique per process, increasing in creation order.
  std::uint64_t instanceId() const { return id_; }
  // True until the object has been destroyed (at the end of the frame it was destroyed in).
  bool alive() const { return anchor_->object != nullptr; }
  const std::shared_ptr<Anchor>& anchor() const { return anchor_; }

 protected:
  friend class Runtime;
  friend class Cloner;
  // Clears the anchor: every Ref to this object reads empty from now on.
  void detachAnchor() { anchor_->object = nullptr; }
  // Takes over an anchor created in advance (cloning maps Refs to it before the copy exists).
  void adoptAnchor(std::shared_ptr<Anchor> anchor);

 private:
  std::shared_ptr<Anchor> anchor_;
  std::uint64_t id_;
};

}  // namespace ape
