#pragma once
// The levels of the "GamePlay" scene: each slot's level file, and a level built from it
// (its objects through the table of kinds, its tasks, its route and, for a kidnapping
// level, the quota). buildLevelObject (scenes/gameplay_scene.h) is one entry of that table.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "scenes/level_data.h"

namespace ape {

class LevelCharacters;
class Text;

// The skinned civilians and soldiers the levels' objects use while the levels are built;
// null when done.
void setLevelCharacters(LevelCharacters* characters);

// The level file of every one of the thirty slots; a slot without its own file plays the
// layout of the first level of its mode (or of the first level there is).
std::vector<LevelData> levelsBySlot(const std::filesystem::path& folder);

// The hidden level object of `slot` under `levels`, with its Level component bound to the
// HUD's clock, civilian counter and the panel a kidnapping level completes with.
GameObject* buildLevel(const LevelData& data, GameObject* levels, int slot,
                       const Ref<Text>& timeText, const Ref<Text>& civiliansText,
                       const Ref<GameObject>& civiliansDone);

// Three skinned characters of `kind` ("soldier": the mode's soldier look) side by side in
// their idle, hidden until shown; `scale` shrinks the ones that ride in a truck's bed.
GameObject* characterSquad(const std::string& name, GameObject* parent, const Vec3& at,
                           const std::string& kind, float scale = 1.0f);

// A hidden cut-in camera at a level object's place, looking where it says.
GameObject* cutInCameraObject(const std::string& name, GameObject* parent,
                              const LevelObjectData& d);

}  // namespace ape
