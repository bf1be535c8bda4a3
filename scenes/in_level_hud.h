#pragma once
// The in-level interface's read-outs on the "InLevelUI" canvas: the clock, the objective and
// the health bar along the top, the paint bar, the task timer and the captain's dialogue,
// the CRASHED and TIME OUT banners, a kidnapping level's counter of humans to catch with
// the one caught last, and the capture fill that covers the screen once the quota is met.
// The end panels, the pop-ups and the pause button go on the same canvas after it.

#include <cstddef>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace ape {

class Image;
class PositionTween;
class TaskTimerLabel;
class Text;

struct InLevelHud {
  GameObject* canvas = nullptr;
  Ref<Text> time;
  Text* objective = nullptr;
  Ref<Text> health;
  Ref<Image> healthBar;
  GameObject* paintBar = nullptr;
  Ref<Image> paintFill;
  GameObject* timerPanel = nullptr;
  TaskTimerLabel* timerLabel = nullptr;
  PositionTween* dialogueSlide = nullptr;  // the captain's panel slides in
  Text* dialogue = nullptr;
  GameObject* crashed = nullptr;
  GameObject* timeOut = nullptr;
  GameObject* civilianPanel = nullptr;
  Ref<Text> civilians;
  std::vector<Ref<GameObject>> caughtEntries;  // "Caught: civilian k", one per civilian
  Ref<Image> captureFill;  // fills the screen once a kidnapping level's quota is caught
};

// Creates the "InLevelUI" canvas under `parent` with its read-outs; `mostCivilians` is the
// most civilians any level has (one "caught" entry each). Call inside a build scope.
InLevelHud buildInLevelHud(GameObject* parent, std::size_t mostCivilians);

}  // namespace ape
