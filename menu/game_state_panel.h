#pragma once
// GameStatePanel: the lucky-level bonus. A list of level numbers (within a mode, shared by
// all modes), each paying a one-time random prize of 100, 150 or 200 cash when that level
// is won. As an information panel it names the next lucky level; on the level-complete
// screen (isLevelClearState) it unlocks the bonus button when the level just won is that
// level. Closing the congratulations panel marks the level claimed and moves on.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ape {

class SoundController;

class GameStatePanel : public Behaviour {
 public:
  Ref<GameObject> ref_HandPointing;  // optional: shown while the bonus can be taken
  std::vector<int> luckyLevels;      // lucky level numbers, in the order they are offered
  int selectedLevel = 0;
  int levelStatus = 0;
  int currentLuckyLevel = 0;
  Ref<Text> ref_BonusText;
  Ref<Text> ref_bonusMsg;
  Ref<Button> ref_Bonus_btn;
  Ref<GameObject> ref_congratsPanel;
  Ref<Image> ref_Locker;                          // optional: the lock over the bonus button
  Ref<Image> ref_inventory;                       // the prize picture
  std::vector<std::string> ref_inventorySprites;  // entry k - 1 belongs to prize k
  int luckyNo = 0;
  int luckyIndex = 0;
  bool isLevelClearState = false;
  Ref<SoundController> soundController;

  void Start() override;

  // Finds the first unclaimed lucky level at or after the selected level.
  void setLuckyLevelStatus();
  void updateBonusStatus();
  void bonusClick();
  // Draws the prize and pays it.
  void showRewardPOP();
  // Marks the current lucky level claimed and moves on to the next.
  void disableCongratsPanel();
  // A press on the bonus button before the lucky level is won: the label says what earns it.
  void bonusRefused();

  // The cash of prize `luckyNo` (1 to 3), 0 for any other number.
  static int prizeCash(int luckyNo);
};

}  // namespace ape
