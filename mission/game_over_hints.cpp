/*
 * Draws one number and uses it as an index into the hints, with the numbers past the end of the
 * list all meaning the upgrade hint.
 */
#include "mission/game_over_hints.h"

#include "platform/core/game_object.h"
#include "platform/store/random.h"
#include "platform/ui/text.h"

namespace ape {

void GameOverHints::OnEnable() {
  auto* label = gameObject().getComponent<Text>();
  if (label == nullptr) return;
  int n = static_cast<int>(text.size());
  // With 5 hints r runs from 0 to 7, and 5, 6 and 7 give upgradeText; an empty list always gives
  // it.
  int r = Random::Range(0, n + 3);
  label->text = r < n ? text[static_cast<std::size_t>(r)] : upgradeText;
}

}  // namespace ape
