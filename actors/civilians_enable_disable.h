#pragma once
// CiviliansEnableDisable: the capture count of a kidnapping level. Every civilian (tag
// "Human") the truck runs into is taken off the street and counted against the level's
// quota, with its picture shown among `humans`; at the quota the level is won (its
// countdown stops), the truck's controls are cut, a full-screen image fills up (0.03 a
// frame) and the level-complete screen follows (UIManager::LevelComplete).
// Civilians hit after the quota only raise the count.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace ape {

class CiviliansEnableDisable : public Behaviour {
 public:
  static constexpr float kFillStep = 0.03f;  // fill added per frame
  static constexpr float kDelay = 1.0f;      // seconds before the fill, and before the panel

  std::vector<Ref<GameObject>> humans;  // one picture per civilian, matched by object name
  int humansForEachLevel = 0;           // civilians counted so far
  Ref<Image> levelCompleteFader;        // the full-screen image that fills at the quota
  bool civiliansCaptured = false;       // the quota was reached and the fill has begun

  CiviliansEnableDisable();

  void Start() override;
  void OnCollisionEnter(Collision& collision) override;
  void Update() override;
  void fadeIn();
  void levelCompleted();

  // The capture step for one civilian touched.
  void capture(GameObject& civilian);
};

}  // namespace ape
