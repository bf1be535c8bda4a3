#pragma once
// LevelCompleteUI: the level-complete screen. On its first frame it commits the level's
// result once: the star for a level finished without a game over, the cash award of
// 50 x the level's running number, the next level's unlock, the level's best stars and
// the bonus breakdown, whose total is added to the saved score.

#include "mission/base_ui.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace ape {

class LevelCompleteUI : public BaseUI {
 public:
  static constexpr int kCashPerLevel = 50;
  static constexpr int kLevelBonus = 100;
  static constexpr int kStarBonus = 50;
  static constexpr int kRingBonus = 5;

  Ref<Text> levelBonus_lbl;
  Ref<Text> starCollectBonus_lbl;
  Ref<Text> ringBonus_lbl;
  Ref<Text> totalBonus_lbl;
  int levelBonus = 0;
  int starBonus = 0;
  int ringBonus = 0;
  int totalBonus = 0;
  Ref<GameObject> doubleBonusBtn;  // scene reference; nothing reads it
  AudioClipRef scoreCounter_Clip;  // scene reference; nothing reads it

  void Start() override;

  // Computes and shows the bonus breakdown and adds its total to the saved score.
  void UpdateUI();
  // The next button: back to the menu, reporting the home and exit-screen events.
  void NextPressed();
  void show_ads();

 private:
  void commit();
};

}  // namespace ape
