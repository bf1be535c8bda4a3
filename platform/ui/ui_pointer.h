#pragma once
// UiPointer: delivers pointer presses (mouse, fingers, scripted presses) to the UI of the
// current runtime. The topmost element under the point that shows something (an image)
// or reacts (a button, pointer events, a joystick) takes the press; the reacting
// component is looked for on it, then on its ancestors. A button clicks when the pointer
// comes up still over it; pointer events get down and up; a joystick follows the drag.

#include <string_view>

#include "platform/core/math.h"

namespace ape {

class GameObject;

class UiPointer {
 public:
  // Window pixels, y down. `id` tells fingers apart (the mouse is 0).
  static void down(Vec2 screenPoint, int id = 0);
  static void move(Vec2 screenPoint, int id = 0);
  static void up(Vec2 screenPoint, int id = 0);

  // The same in canvas units (y up).
  static void downAt(Vec2 canvasPoint, int id = 0);
  static void moveAt(Vec2 canvasPoint, int id = 0);
  static void upAt(Vec2 canvasPoint, int id = 0);

  // The element a press at this canvas point would reach, or nullptr.
  static GameObject* hit(Vec2 canvasPoint);
  // The object held down by pointer `id`, if any (buttons draw pressed while held).
  static GameObject* held(int id = 0);
  static bool isHeld(const GameObject& object);
  // Lets go of every pointer holding `object`, as when it goes out of sight: its pointer
  // events get their up and a joystick recentres, but no button clicks. A control that
  // hides under a finger must not stay pressed until that finger happens to lift.
  static void letGo(GameObject& object);
  // Lifts pointer `id` from whatever it holds, where it went down (a key or scripted press
  // whose control has been hidden since still lets go).
  static void release(int id);

  // Scripted presses by object path from a canvas, "HUD/Accel": down (and up) at the
  // element's centre. False, with a log line, when the path names nothing visible.
  static bool pressPath(std::string_view path, int id = 100);
  static bool releasePath(std::string_view path, int id = 100);
  static bool clickPath(std::string_view path);
  // The active object at a '/' path below any canvas root.
  static GameObject* findPath(std::string_view path);
};

}  // namespace ape
