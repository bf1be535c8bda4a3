#pragma once
// Level: one mission level of the gameplay scene. It owns the level's ordered task
// objects, its countdown and the objects of its cut-in scenes, shows the countdown,
// raises the time-out and activates one task at a time.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class UIManager;

class Level : public Behaviour {
 public:
  // The live level: the first level created fills it when it is empty.
  static inline Ref<Level> instance;

  Ref<Text> TimeText;                         // the countdown label
  float time = 100;                           // seconds left
  float timeTaken = 0;                        // seconds the countdown has run this attempt
  int TotalNoTask = 0;                        // number of tasks, at most the entries of TaskList
  std::vector<Ref<GameObject>> TaskList;      // task objects in play order
  Ref<GameObject> FinalDestinationPanel;      // shown when the last pick-up is done
  Ref<GameObject> FinalDestinationLast;       // extra final object of levels 5 and 6
  int localActiveTaskNo = -1;                 // index of the active task; -1 before the first
  Ref<GameObject> Soldier_IN;                 // characters boarding at the pick-up point
  Ref<GameObject> Camera_IstPoint;            // camera of the pick-up cut-in
  Ref<GameObject> Camera_LastPoint;           // camera of the drop-off cut-in
  Ref<GameObject> Soldier_Out;                // characters leaving at the destination
  std::vector<Ref<GameObject>> ArmyManAsset;  // soldiers released at the drop-off circle
  Ref<UIManager> ui_manager;                  // found on the first frame
  bool kidnappingLevel = false;               // civilians are run into and counted
  int civiliansForEachLevel = 0;
  Ref<GameObject> levelCompletePanel;  // shown when every civilian is caught
  Ref<Text> requiredCivilians;         // the civilian counter label

  // Set once the level is won (arrival, the final call, the civilian quota): from then on
  // the countdown holds, so a win with seconds left is never turned into a time-out.
  bool levelWon = false;
  // Levels without a pick-up show FinalDestinationPanel once every task is done (with a
  // pick-up, its cut-in shows it).
  bool destinationAfterTasks = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Advances to the next task object: deactivates every task, then activates the next.
  void AssignNextTask();
  // Deactivates every entry of TaskList.
  void DisableAllTask();
  // Marks the level won: the countdown stops, and a crash pop-up that a time-out just
  // before had asked for is called off with its TIME OUT image.
  void LevelWon();

  // The countdown text for `secondsLeft`: "Time Left:" and the whole number nearest to
  // it, halves going to the even neighbour.
  static std::string countdownText(float secondsLeft);

 private:
  bool warnedTaskList_ = false;
};

}  // namespace ape
