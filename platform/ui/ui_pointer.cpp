/*
 * Turns the presses, moves and lifts of numbered pointers into calls on UI components. A press is
 * hit-tested against the canvases, and the nearest reacting object at or above the hit is
 * remembered under the pointer's id, in a map kept in the current runtime's state. Moves and the
 * lift then go to that remembered object wherever the pointer is; only a button's click tests the
 * point again. The window-pixel and path entry points work out a canvas point and join the same
 * route.
 */
#include "platform/ui/ui_pointer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace ape {
namespace {

struct Held {
  Ref<GameObject> target;  // the reacting object
};

struct PointerState {
  std::map<int, Held> held;
};

PointerState& state() {
  return Runtime::current().state<PointerState>();
}

// Wider than reacts(): a visible image with nothing reacting at or above it still becomes the hit,
// so it blocks the controls drawn beneath it.
bool showsOrReacts(const GameObject& o) {
  auto live = [](const Behaviour* b) { return b != nullptr && b->isActiveAndEnabled(); };
  // A fully transparent image shows nothing, so it takes no presses (a cleared screen
  // fader over the interface must not swallow them).
  const Image* image = o.getComponent<Image>();
  bool seen = live(image) && image->color.a > 0.0f;
  return seen || live(o.getComponent<Button>()) || live(o.getComponent<PointerEvents>()) ||
         live(o.getComponent<Joystick>());
}

bool reacts(const GameObject& o) {
  auto live = [](const Behaviour* b) { return b != nullptr && b->isActiveAndEnabled(); };
  return live(o.getComponent<Button>()) || live(o.getComponent<PointerEvents>()) ||
         live(o.getComponent<Joystick>());
}

// Draw order: canvases by sorting order (then creation), each tree depth first with later
// siblings over earlier ones. The last hit in that order is the topmost.
void collect(GameObject& o, Vec2 p, GameObject*& top) {
  if (!o.activeSelf()) return;
  if (auto* r = o.getComponent<RectTransform>();
      r != nullptr && showsOrReacts(o) && r->contains(p)) {
    top = &o;
  }
  // Children are tested even when the point is outside this object's rect, since they may reach
  // beyond it; a later match overwrites top.
  for (Transform* c : o.transform().children())
    collect(c->gameObject(), p, top);
}

GameObject* reactingAncestor(GameObject* o) {
  for (Transform* t = o != nullptr ? &o->transform() : nullptr; t != nullptr; t = t->parent()) {
    if (reacts(t->gameObject())) return &t->gameObject();
  }
  return nullptr;
}

}  // namespace

GameObject* UiPointer::hit(Vec2 p) {
  GameObject* top = nullptr;
  for (Canvas* c : Canvas::inDrawOrder())
    collect(c->gameObject(), p, top);
  return top;
}

void UiPointer::downAt(Vec2 p, int id) {
  GameObject* target = reactingAncestor(hit(p));
  if (target == nullptr) return;
  state().held[id] = {target};
  if (auto* e = target->getComponent<PointerEvents>()) e->pointerDown();
  if (auto* j = target->getComponent<Joystick>()) j->drag(p);
}

void UiPointer::moveAt(Vec2 p, int id) {
  auto it = state().held.find(id);
  // No hit test here, so a joystick keeps following after the pointer has left its rect.
  if (it == state().held.end() || !it->second.target) return;
  if (auto* j = it->second.target->getComponent<Joystick>()) j->drag(p);
}

void UiPointer::upAt(Vec2 p, int id) {
  auto it = state().held.find(id);
  if (it == state().held.end()) return;
  Ref<GameObject> target = it->second.target;
  // The entry goes before the callbacks run, so held() no longer reports this press to them and
  // they may change the map freely.
  state().held.erase(it);
  if (!target) return;
  if (auto* e = target->getComponent<PointerEvents>()) e->pointerUp();
  if (auto* j = target->getComponent<Joystick>()) j->release();
  if (auto* b = target->getComponent<Button>()) {
    // The walk up from the hit lets a lift over a button's plain icon still click. A lift
    // elsewhere stops here, with the up already delivered above.
    if (reactingAncestor(hit(p)) != target.get()) return;
    if (b->interactable) {
      b->press();
    } else if (b->isActiveAndEnabled()) {
      b->onRefused.invoke();
    }
  }
}

void UiPointer::letGo(GameObject& object) {
  std::map<int, Held>& held = state().held;
  bool any = false;
  for (auto it = held.begin(); it != held.end();) {
    if (it->second.target.get() == &object) {
      it = held.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  // Several pointers on the object share one up, and an object that nothing held gets none.
  if (!any) return;
  if (auto* e = object.getComponent<PointerEvents>()) e->pointerUp();
  if (auto* j = object.getComponent<Joystick>()) j->release();
}

void UiPointer::release(int id) {
  auto it = state().held.find(id);
  if (it == state().held.end()) return;
  Ref<GameObject> target = it->second.target;
  if (!target) {
    state().held.erase(it);
    return;
  }
  // The rect's centre serves as the lift point: a button still topmost there clicks, while for an
  // inactive one the hit finds something else and no click follows.
  Vec2 at{0.0f};
  if (auto* r = target->getComponent<RectTransform>()) at = r->rect().center();
  upAt(at, id);
}

void UiPointer::down(Vec2 s, int id) {
  downAt(Canvas::screenToCanvas(s), id);
}
void UiPointer::move(Vec2 s, int id) {
  moveAt(Canvas::screenToCanvas(s), id);
}
void UiPointer::up(Vec2 s, int id) {
  upAt(Canvas::screenToCanvas(s), id);
}

GameObject* UiPointer::held(int id) {
  auto it = state().held.find(id);
  return it == state().held.end() ? nullptr : it->second.target.get();
}

bool UiPointer::isHeld(const GameObject& o) {
  for (const auto& [id, h] : state().held) {
    if (h.target.get() == &o) return true;
  }
  return false;
}

GameObject* UiPointer::findPath(std::string_view path) {
  std::size_t slash = path.find('/');
  // For "HUD/Accel" this is "HUD", and "Accel" is looked up below that root. Without a slash it is
  // the whole path, so the root itself can match.
  std::string_view rootName = path.substr(0, slash);
  for (Canvas* c : Canvas::inDrawOrder()) {
    GameObject& root = c->gameObject();
    if (root.name() == rootName) {
      if (slash == std::string_view::npos) return &root;
      Transform* t = root.transform().find(path.substr(slash + 1));
      if (t != nullptr && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    // The path may also start below the canvas root.
    if (Transform* t = root.transform().find(path);
        t != nullptr && t->gameObject().activeInHierarchy()) {
      return &t->gameObject();
    }
  }
  return nullptr;
}

bool UiPointer::pressPath(std::string_view path, int id) {
  GameObject* o = findPath(path);
  auto* r = o != nullptr ? o->getComponent<RectTransform>() : nullptr;
  if (r == nullptr) {
    Log::warn("press: no visible UI element at \"", path, "\"");
    return false;
  }
  // The press goes to whatever is topmost at that centre, so true means the element was found, not
  // that it took the press.
  downAt(r->rect().center(), id);
  return true;
}

bool UiPointer::releasePath(std::string_view path, int id) {
  GameObject* o = findPath(path);
  auto* r = o != nullptr ? o->getComponent<RectTransform>() : nullptr;
  if (r == nullptr) {
    Log::warn("release: no visible UI element at \"", path, "\"");
    return false;
  }
  upAt(r->rect().center(), id);
  return true;
}

bool UiPointer::clickPath(std::string_view path) {
  // An id apart from the defaults 0 and 100, so the click does not replace what those pointers
  // hold.
  return pressPath(path, 101) && releasePath(path, 101);
}

}  // namespace ape
