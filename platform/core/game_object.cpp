/*
 * Holds a game object's own state (active flag, tag, component list) and hands the consequences of
 * changing it to its runtime: activity changes, registration, tag indexing and delayed
 * destruction. Static searches walk the current runtime's lists and skip objects that are inactive
 * in the hierarchy. The short Component accessors at the end delegate to the owning object.
 */
#include "platform/core/game_object.h"

#include "platform/core/runtime.h"

namespace ape {

GameObject* GameObject::create(std::string name, GameObject* parent) {
  return Runtime::current().createObject(std::move(name), parent);
}

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), name_(std::move(name)) {
  // The transform is a direct member and never passes through attach(), so its owner is set here.
  transform_.owner_ = this;
}

GameObject::~GameObject() = default;

// Walks up to the root, so an object whose own flag is on still counts as inactive under a parent
// that is switched off.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (Transform* child : transform_.children())
    child->gameObject().collectSubtree(out);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  std::vector<GameObject*> subtree;
  collectSubtree(subtree);
  std::vector<bool> before;
  before.reserve(subtree.size());
  // Must be sampled before the flag flips. Entry i belongs to subtree[i], which lets the runtime
  // tell real changes apart: a child with its own flag off is inactive both before and after.
  for (GameObject* o : subtree)
    before.push_back(o->activeInHierarchy());
  activeSelf_ = active;
  runtime_->activityChanged(*this, before, subtree);
}

void GameObject::attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  // The reference stays valid after the move because the component itself lives on the heap.
  Component& c = *component;
  components_.push_back(std::move(component));
  runtime_->registerComponent(c);
}

GameObject* GameObject::find(std::string_view name) {
  for (GameObject* o : Runtime::current().objects()) {
    if (o->name_ == name && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // Unindexing has to happen while tag_ still holds the old tag, and indexing once it holds the
  // new one.
  if (!destroyed_) runtime_->unindexTag(*this);
  tag_ = std::move(tag);
  if (!destroyed_) runtime_->indexTag(*this);
}

namespace {
// The objects a tag search walks: the runtime's list of that tag, or every object for
// "Untagged", which is not indexed.
const std::vector<GameObject*>& tagCandidates(std::string_view tag) {
  Runtime& rt = Runtime::current();
  return tag == "Untagged" ? rt.objects() : rt.taggedObjects(tag);
}
}  // namespace

GameObject* GameObject::findWithTag(std::string_view tag) {
  for (GameObject* o : tagCandidates(tag)) {
    // The tag is compared again because the "Untagged" candidates are all objects, tagged ones
    // included.
    if (o->tag_ == tag && o->activeInHierarchy()) return o;
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* o : tagCandidates(tag)) {
    if (o->tag_ == tag && o->activeInHierarchy()) out.push_back(o);
  }
  return out;
}

// --- free operations -----------------------------------------------------------------

namespace detail {

// Lets the addComponent template in the header reach the runtime without needing the Runtime
// definition there.
void wakeAdded(GameObject& object, Component& component) {
  object.runtime().componentAdded(object, component);
}

const std::vector<GameObject*>& liveObjects() {
  return Runtime::current().objects();
}

}  // namespace detail

void destroy(GameObject* object, float delaySeconds) {
  if (object == nullptr) return;
  // The flag tells the runtime what the anchor stands for: true for an object, false for a
  // component.
  object->runtime().requestDestroy(object->anchor(), true, delaySeconds);
}

void destroy(Component* component, float delaySeconds) {
  if (component == nullptr) return;
  if (auto* t = dynamic_cast<Transform*>(component)) {
    // A transform goes with its object, never alone.
    destroy(&t->gameObject(), delaySeconds);
    return;
  }
  component->gameObject().runtime().requestDestroy(component->anchor(), false, delaySeconds);
}

void dontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  // The mark goes on the root, so calling this for "Wheel" under "Car" marks "Car".
  object->transform().root().gameObject().survivesLoad_ = true;
}

// --- Component ------------------------------------------------------------------------

Transform& Component::transform() const {
  // Like the two accessors below, needs an attached component, as owner_ is null until attach().
  return owner_->transform();
}
const std::string& Component::name() const {
  return owner_->name();
}
bool Component::compareTag(std::string_view tag) const {
  return owner_->compareTag(tag);
}

}  // namespace ape
