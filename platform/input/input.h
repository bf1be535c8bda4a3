#pragma once
// Input: the player's controls as the game reads them, fed by the window's events, by
// scripts or by tests. Named axes ("Horizontal", "Vertical") run from -1 to 1; named
// buttons ("Jump") and keys are held or not; the device's acceleration is in g.
//
// Feeding happens between frames; at the start of each frame the runtime takes the fed
// state as that frame's, so "down" and "up" hold for exactly the frame after a change.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace ape {

enum class KeyCode {
  None,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// The key for a name as the window reports it ("c", "space", "left shift", "f11", "up");
// KeyCode::None for a name it does not know.
KeyCode keyFromName(std::string_view name);

struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended };
  int fingerId = 0;
  Vec2 position{0.0f};  // window pixels, y down
  Phase phase = Phase::Began;
};

class Input {
 public:
  // Reading, for game code. Unknown names read as 0 / not held.
  static float getAxis(std::string_view name);
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);
  static bool getKey(KeyCode key);
  static bool getKeyDown(KeyCode key);
  static bool getKeyUp(KeyCode key);
  static Vec3 acceleration();
  // Fingers on the screen this frame; one that lifted shows once more as Ended.
  static int touchCount();
  static Touch getTouch(int index);

  // Feeding, for the window, scripts and tests. Axis values are clamped to [-1, 1]. A key
  // pressed and released between two frames still reads as down in the next frame (and
  // as up in the one after).
  static void setAxis(std::string_view name, float value);
  static void setButton(std::string_view name, bool held);
  static void setKey(KeyCode key, bool held);
  static void setAcceleration(const Vec3& g);
  static void touchDown(int fingerId, Vec2 position);
  static void touchMove(int fingerId, Vec2 position);
  static void touchUp(int fingerId, Vec2 position);
  // Releases everything and centres the axes.
  static void reset();
};

}  // namespace ape
