#pragma once
// The intro cut-scene of the "GamePlay" scene: its cameras, the customer, the taxis and the
// end point from the level folder's intro.json, the ambient horn, the SKIP button and the
// captions, wired to the intro sequence, which hides the gameplay panel while it plays.

#include <filesystem>

#include "platform/core/game_object.h"

namespace ape {

class LevelCharacters;
class LevelManager;
class Task_1;

// Call inside a build scope, after the level manager (whose skies the intro's cameras draw).
void buildGamePlayIntro(Task_1& intro, const std::filesystem::path& levelFolder,
                        const LevelManager& manager, LevelCharacters& characters,
                        GameObject* gamePlay);

}  // namespace ape
