/*
 * Collects input as it is fed and lets game code read a copy that stays fixed for the whole frame.
 * The setters and touch calls write to `fed`; beginFrame copies that to `frame`, which the getters
 * read, and keeps the older copy in `previous`. Something fed during a frame therefore becomes
 * visible at the next beginFrame. Held state stays in `fed` until changed, while key edges and
 * ended touches last one frame.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/core/runtime.h"
#include "platform/core/subsystem.h"

namespace ape {
namespace {

// Per-runtime input: what has been fed, and the snapshots of this frame and the last.
struct InputState : Subsystem {
  struct Snapshot {
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> buttons;
    std::set<KeyCode> keys;
    std::set<KeyCode> pressed;   // went down since the last frame
    std::set<KeyCode> released;  // went up since the last frame
    Vec3 acceleration{0.0f};
    std::vector<Touch> touches;
  };
  Snapshot fed;
  Snapshot frame;
  Snapshot previous;
  bool registered = false;
  std::set<KeyCode> pendingUps;  // taps whose up is reported one frame after their down

  void beginFrame() override {
    // The order matters: `previous` must take the old frame before it is overwritten, and `fed`
    // must be copied before its edges are cleared.
    previous = frame;
    frame = fed;
    fed.pressed.clear();
    fed.released.clear();
    // Touches move on: ended ones go, the rest stand still until they are fed again.
    std::erase_if(fed.touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : fed.touches)
      t.phase = Touch::Phase::Stationary;
    // A key tapped between two frames was held for the frame just taken; it lets go now.
    for (KeyCode k : pendingUps) {
      // This edits `fed` after the copy, so the frame just taken still shows the key held and the
      // release appears in the next one.
      fed.keys.erase(k);
      fed.released.insert(k);
    }
    pendingUps.clear();
  }
};

std::set<KeyCode>& pendingUps();

InputState& state() {
  Runtime& rt = Runtime::current();
  InputState& s = rt.state<InputState>();
  // The flag makes sure the state is added as a subsystem once, on first use.
  if (!s.registered) {
    s.registered = true;
    rt.addSubsystem(&s);
  }
  return s;
}

std::set<KeyCode>& pendingUps() {
  return state().pendingUps;
}

}  // namespace

KeyCode keyFromName(std::string_view name) {
  // Built once, on the first call. std::less<> lets find take a string_view without making a
  // string. Names match exactly, so "Space" gives None.
  static const std::map<std::string, KeyCode, std::less<>> names = [] {
    std::map<std::string, KeyCode, std::less<>> m = {
        {"space", KeyCode::Space},
        {"return", KeyCode::Return},
        {"enter", KeyCode::Return},
        {"escape", KeyCode::Escape},
        {"tab", KeyCode::Tab},
        {"backspace", KeyCode::Backspace},
        {"left shift", KeyCode::LeftShift},
        {"right shift", KeyCode::RightShift},
        {"shift", KeyCode::LeftShift},
        {"left ctrl", KeyCode::LeftControl},
        {"right ctrl", KeyCode::RightControl},
        {"left alt", KeyCode::LeftAlt},
        {"right alt", KeyCode::RightAlt},
        {"left", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
    };
    for (int i = 0; i < 26; ++i) {
      // Relies on the letter codes being consecutive from A: i = 2 maps "c" to A + 2. The digits
      // below need the same of Alpha0.
      m[std::string(1, static_cast<char>('a' + i))] =
          static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
    }
    for (int i = 0; i < 10; ++i) {
      m[std::string(1, static_cast<char>('0' + i))] =
          static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
    }
    for (int i = 1; i <= 12; ++i) {
      // Numbering starts at 1, hence the - 1: "f12" becomes F1 + 11.
      m["f" + std::to_string(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i - 1);
    }
    return m;
  }();
  auto it = names.find(name);
  return it == names.end() ? KeyCode::None : it->second;
}

float Input::getAxis(std::string_view name) {
  const auto& axes = state().frame.axes;
  auto it = axes.find(name);
  return it == axes.end() ? 0.0f : it->second;
}

bool Input::getButton(std::string_view name) {
  return state().frame.buttons.count(name) != 0;
}

// Button edges come from comparing two snapshots; key edges are recorded by setKey as they happen.
bool Input::getButtonDown(std::string_view name) {
  InputState& s = state();
  return s.frame.buttons.count(name) != 0 && s.previous.buttons.count(name) == 0;
}

bool Input::getButtonUp(std::string_view name) {
  InputState& s = state();
  return s.frame.buttons.count(name) == 0 && s.previous.buttons.count(name) != 0;
}

bool Input::getKey(KeyCode key) {
  return state().frame.keys.count(key) != 0;
}

bool Input::getKeyDown(KeyCode key) {
  return state().frame.pressed.count(key) != 0;
}

bool Input::getKeyUp(KeyCode key) {
  return state().frame.released.count(key) != 0;
}

Vec3 Input::acceleration() {
  return state().frame.acceleration;
}

void Input::setAxis(std::string_view name, float value) {
  auto& axes = state().fed.axes;
  // Values outside -1..1 are cut to the range, so 1.7 is stored as 1. The value holds until the
  // axis is set again.
  float v = std::clamp(value, -1.0f, 1.0f);
  auto it = axes.find(name);
  if (it == axes.end()) {
    axes.emplace(std::string(name), v);
  } else {
    it->second = v;
  }
}

void Input::setButton(std::string_view name, bool held) {
  auto& buttons = state().fed.buttons;
  if (held) {
    buttons.emplace(name);
  } else if (auto it = buttons.find(name); it != buttons.end()) {
    // Erases by iterator because erasing by string_view key is not available before C++23.
    buttons.erase(it);
  }
}

void Input::setKey(KeyCode key, bool held) {
  InputState::Snapshot& fed = state().fed;
  // Repeated calls with the same state, as from key repeat, add no new edge.
  bool was = fed.keys.count(key) != 0;
  if (held && !was) {
    fed.keys.insert(key);
    fed.pressed.insert(key);
  } else if (!held && was) {
    // Down and up before frame 1 leave the key in keys, pressed and pendingUps. Frame 1 reports it
    // held and pressed; beginFrame then moves it to released, which frame 2 reports.
    if (fed.pressed.count(key) != 0) {
      // A tap within one frame: held for the next frame, released in the one after.
      pendingUps().insert(key);
    } else {
      fed.keys.erase(key);
      fed.released.insert(key);
    }
  }
}

void Input::setAcceleration(const Vec3& g) {
  state().fed.acceleration = g;
}

int Input::touchCount() {
  return static_cast<int>(state().frame.touches.size());
}

Touch Input::getTouch(int index) {
  const auto& touches = state().frame.touches;
  // A bad index gives a default Touch instead of reading past the end.
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  return touches[static_cast<std::size_t>(index)];
}

namespace {
// Searches the fed touches, not the frame's. The pointer is good until the vector next grows or
// drops an entry.
Touch* findTouch(int fingerId) {
  for (Touch& t : state().fed.touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}
}  // namespace

void Input::touchDown(int fingerId, Vec2 position) {
  // A finger id already present is restarted in place, which keeps ids unique in the list.
  if (Touch* t = findTouch(fingerId)) {
    t->position = position;
    t->phase = Touch::Phase::Began;
    return;
  }
  state().fed.touches.push_back({fingerId, position, Touch::Phase::Began});
}

void Input::touchMove(int fingerId, Vec2 position) {
  if (Touch* t = findTouch(fingerId)) {
    t->position = position;
    // A touch that began since the last frame stays Began when it moves, so that frame still sees
    // its start, at the latest position.
    if (t->phase != Touch::Phase::Began) t->phase = Touch::Phase::Moved;
  }
}

void Input::touchUp(int fingerId, Vec2 position) {
  if (Touch* t = findTouch(fingerId)) {
    t->position = position;
    // The entry stays in the list so the next frame can report Ended; beginFrame removes it after
    // copying.
    t->phase = Touch::Phase::Ended;
  }
}

void Input::reset() {
  // Clears just the fed side. Getters keep answering from the current frame until the next
  // beginFrame, when a button that was held reads as released.
  state().fed = {};
}

}  // namespace ape
