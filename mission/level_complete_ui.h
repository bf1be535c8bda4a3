#pragma once
// LevelCompleteUI: the level-complete screen. On its first frame it commits the level's
// result once: the star for a level finished without a game over, the cash award of
// 50 x the level's running number, the next level's unlock, the level's best stars and
// the bonus breakdown, whose total is added to the saved score.

#include "mission/base_ui.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>
#include <vector>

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

  // Beside the breakdown: the stars of this attempt (filled one by one), the cash it earned
  // and the time it took.
  std::vector<Ref<Image>> starImages;
  Ref<Text> cashEarned_lbl;
  Ref<Text> timeTaken_lbl;
  Color starOn{1, 0.82f, 0.1f, 1};
  Color starOff{0, 0, 0, 0.35f};
  static constexpr float kSecondsPerStar = 0.35f;  // real seconds between two stars filling

  void Start() override;
  void Update() override;
  // The stars filled so far, 0 until the first has had its time.
  int starsShown() const { return starsShown_; }
  // Whether every star the attempt earned has filled.
  bool starsSettled() const { return starsShown_ >= starsEarned_; }
  // "m:ss" for a time in seconds (whole seconds, rounded down).
  static std::string clockText(float seconds);

  // Computes and shows the bonus breakdown and adds its total to the saved score.
  void UpdateUI();
  // The next button: back to the menu, reporting the home and exit-screen events.
  void NextPressed();
  void show_ads();

 private:
  void commit();

  int starsEarned_ = 0;
  int starsShown_ = 0;
  float shownFor_ = 0;  // real seconds the panel has been up
};

}  // namespace ape
