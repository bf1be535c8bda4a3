/*
 * Fills the seven-day calendar pop-up and handles a collection from it. Awake locks the day
 * buttons and marks the days already collected, ActiveRewardImage then unlocks the current one,
 * and collect has CheckDailyBonuns book the cash before updating the button. Awake must come
 * first, since it finds the CheckDailyBonuns the others depend on.
 */
#include "menu/daily_bonus_ui_controller.h"

#include <string>

#include "menu/check_daily_bonuns.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"

namespace ape {

Button* DailyBonusUiController::button(int index) const {
  if (index < 0 || index >= static_cast<int>(RewardImages.size())) return nullptr;
  return RewardImages[index].get();
}

// The mark is the button's first child; Awake takes the amount label from the second, so child
// order matters.
GameObject* DailyBonusUiController::collectedMark(int index) const {
  Button* b = button(index);
  if (!b || b->transform().childCount() < 1) return nullptr;
  return &b->transform().child(0)->gameObject();
}

void DailyBonusUiController::Awake() {
  refCheckDailyBonus = findObjectOfType<CheckDailyBonuns>();
  if (!refCheckDailyBonus) return;
  int g = refCheckDailyBonus->CurrentGiftStatus();
  for (int i = 0; i < CheckDailyBonuns::kDays; ++i) {
    Button* b = button(i);
    if (!b) continue;
    b->interactable = false;
    if (b->transform().childCount() > 1) {
      if (auto* text = b->transform().child(1)->gameObject().getComponentInChildren<Text>(true)) {
        int amount = i < static_cast<int>(RewardAmount.size()) ? RewardAmount[i] : 0;
        text->text = "X" + std::to_string(amount);
      }
    }
    // With g = 3, indexes 0 to 2 (days 1 to 3) get their mark; after day 7 the status wraps to 0
    // and none do.
    if (i < g) {
      if (GameObject* mark = collectedMark(i)) mark->setActive(true);
    }
  }
}

void DailyBonusUiController::ActiveRewardImage() {
  if (!refCheckDailyBonus) return;
  if (Button* b = button(refCheckDailyBonus->CurrentGiftStatus())) b->interactable = true;
}

void DailyBonusUiController::collect(int day) {
  int index = day - 1;
  if (!refCheckDailyBonus) return;
  int amount = index < static_cast<int>(RewardAmount.size()) ? RewardAmount[index] : 0;
  // Booking moves CurrentGiftStatus on to the next day, so the lines below use the index taken
  // from `day`.
  refCheckDailyBonus->RewardCollected(amount);
  if (GameObject* mark = collectedMark(index)) mark->setActive(true);
  if (Button* b = button(index)) b->interactable = false;
  ShowCoins_Effect_And_Sound(index);
}

void DailyBonusUiController::ShowCoins_Effect_And_Sound(int id) {
  Button* b = button(id);
  if (CoinsEffect && b) {
    GameObject* coins = instantiate(*CoinsEffect, transform().position(),
                                    Quat(1.0f, 0.0f, 0.0f, 0.0f), &b->gameObject());
    coins->setActive(true);
    Vec3 at = b->transform().position();
    // Moves the coins onto the button in x and y but keeps their own depth.
    coins->transform().setPosition({at.x, at.y, coins->transform().position().z});
    coins->transform().setEulerAngles({0.0f, -180.0f, 0.0f});
    destroy(coins, 2.0f);
  }
  Vec3 listener;
  if (Camera* main = Camera::main()) listener = main->transform().position();
  if (CoinSound) AudioSource::playClipAtPoint(CoinSound, listener);
}

void DailyBonusUiController::ClosePress() {
  gameObject().setActive(false);
}

}  // namespace ape
