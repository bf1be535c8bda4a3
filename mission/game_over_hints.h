#pragma once
// GameOverHints: a random hint on the game-over screen, drawn each time its label is
// shown. With n hints each has the chance 1/(n+3); the upgrade hint takes 3/(n+3).

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace ape {

class GameOverHints : public Behaviour {
 public:
  std::vector<std::string> text;  // the hints (scene data)
  std::string upgradeText = "upgrade vehicles ";

  void OnEnable() override;
};

}  // namespace ape
