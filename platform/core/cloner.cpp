/*
 * Copies an object tree in passes: collect the originals, make an anchor for each future clone,
 * build and link the objects, copy the components, then place the root and wake the components.
 * The table from original anchors to clone anchors ties the passes together, and a thread-local
 * pointer exposes it to Ref copies during the component pass.
 */
#include "platform/core/cloner.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace ape {

namespace detail {
// Returned by reference so that RemapScope can replace it; null means no component copying is
// under way on this thread.
RemapTable*& activeRemap() {
  thread_local RemapTable* table = nullptr;
  return table;
}
}  // namespace detail

namespace {

// Parents come before their children, which the linking pass in clone() relies on.
void collect(const GameObject& o, std::vector<const GameObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children())
    collect(c->gameObject(), out);
}

// Makes Ref copies redirect into the clone while component copies are made.
class RemapScope {
 public:
  explicit RemapScope(detail::RemapTable* table) : previous_(detail::activeRemap()) {
    detail::activeRemap() = table;
  }
  // Restoring the earlier table, not null, keeps an enclosing scope working after a nested one
  // ends.
  ~RemapScope() { detail::activeRemap() = previous_; }
  RemapScope(const RemapScope&) = delete;
  RemapScope& operator=(const RemapScope&) = delete;

 private:
  detail::RemapTable* previous_;
};

}  // namespace

GameObject* Cloner::clone(const GameObject& original, GameObject* parent, const Vec3* position,
                          const Quat* rotation, detail::RemapTable* tableOut) {
  Runtime& rt = original.runtime();
  std::vector<const GameObject*> originals;
  collect(original, originals);

  // Anchors for every clone first, so Refs can be pointed at clones not yet made.
  detail::RemapTable table;
  for (const GameObject* o : originals) {
    table[o->anchor().get()] = std::make_shared<Anchor>();
    // The transform is not in components(), so it needs its own entry.
    table[o->transform().anchor().get()] = std::make_shared<Anchor>();
    for (const auto& c : o->components())
      table[c->anchor().get()] = std::make_shared<Anchor>();
  }

  // The objects, linked like the originals, not yet awake.
  std::vector<GameObject*> clones;
  clones.reserve(originals.size());
  for (const GameObject* o : originals) {
    // Only the root is renamed: "Crate" holding "Lid" becomes "Crate(Clone)" holding "Lid".
    auto owned =
        std::make_unique<GameObject>(rt, o == &original ? o->name() + "(Clone)" : o->name());
    GameObject* c = owned.get();
    c->adoptAnchor(table[o->anchor().get()]);
    c->transform_.adoptAnchor(table[o->transform().anchor().get()]);
    c->tag_ = o->tag_;
    c->layer_ = o->layer_;
    c->activeSelf_ = o->activeSelf_;
    c->transform_.copyLocalFrom(o->transform());
    // The root's original parent lies outside the table, so looking it up would yield an empty
    // anchor; the root is linked to `parent` further down instead. For the others, the parent's
    // clone has already adopted its anchor, and the anchor's object leads to it.
    if (o != &original) {
      auto* parentAnchor = table[o->transform().parent()->anchor().get()].get();
      auto* parentClone = static_cast<Transform*>(parentAnchor->object);
      c->transform_.parent_ = parentClone;
      parentClone->children_.push_back(&c->transform_);
      c->transform_.invalidateWorld();
    }
    rt.registerObject(std::move(owned));
    clones.push_back(c);
  }

  // Components, copied with Refs redirected into the clone.
  std::vector<Component*> added;
  {
    // The scope closes before any component wakes, so Refs copied by lifecycle hooks are not
    // redirected.
    RemapScope scope(&table);
    for (std::size_t i = 0; i < originals.size(); ++i) {
      for (const auto& src : originals[i]->components()) {
        if (src->cloner_ == nullptr) {
          Log::error("instantiate: a component of ", originals[i]->name(),
                     " cannot be copied and is left out of the clone");
          continue;
        }
        std::unique_ptr<Component> copy = src->cloner_(*src);
        // The cloner function returns null for types that have no copy constructor.
        if (!copy) {
          Log::error("instantiate: a component of ", originals[i]->name(),
                     " cannot be copied and is left out of the clone");
          continue;
        }
        copy->adoptAnchor(table[src->anchor().get()]);
        Component* raw = copy.get();
        clones[i]->attach(std::move(copy));
        added.push_back(raw);
      }
    }
  }

  GameObject* root = clones.front();
  if (parent != nullptr) {
    root->transform_.parent_ = &parent->transform();
    parent->transform().children_.push_back(&root->transform_);
    root->transform_.invalidateWorld();
  }
  // World pose is set after linking, since the local values depend on the parent: under an
  // unrotated, unscaled parent at x = 10, a position of x = 12 becomes local x = 2.
  if (position != nullptr) root->transform_.setPosition(*position);
  if (rotation != nullptr) root->transform_.setRotation(*rotation);

  // Waking comes last, so hooks find the whole tree built and placed.
  for (Component* c : added)
    rt.componentAdded(c->gameObject(), *c);
  if (tableOut != nullptr) *tableOut = std::move(table);
  return root;
}

GameObject* instantiate(const GameObject& original, GameObject* parent) {
  return Cloner::clone(original, parent, nullptr, nullptr);
}

GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
  return Cloner::clone(original, parent, &position, &rotation);
}

namespace detail {
Component* instantiateComponent(const Component& component, GameObject* parent) {
  RemapTable table;
  Cloner::clone(component.gameObject(), parent, nullptr, nullptr, &table);
  // Looking up by anchor finds the exact counterpart even when the object has several components
  // of one type.
  auto it = table.find(component.anchor().get());
  if (it == table.end()) return nullptr;
  return static_cast<Component*>(it->second->object);
}
}  // namespace detail

}  // namespace ape
