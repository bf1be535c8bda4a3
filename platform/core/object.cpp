/*
 * Ties each object's anchor to its lifetime and numbers objects from 1.
 */
#include "platform/core/object.h"

namespace ape {
namespace {
std::uint64_t nextId() {
  static std::uint64_t counter = 0;
  return ++counter;
}
}  // namespace

Object::Object() : anchor_(std::make_shared<Anchor>()), id_(nextId()) {
  anchor_->object = this;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
  if (anchor_->object == this) anchor_->object = nullptr;
}

void Object::adoptAnchor(std::shared_ptr<Anchor> anchor) {
  // Refs already taken through the old anchor read empty afterwards; they don't follow the object.
  if (anchor_->object == this) anchor_->object = nullptr;
  anchor_ = std::move(anchor);
  anchor_->object = this;
}

}  // namespace ape
