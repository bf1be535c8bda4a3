#pragma once
// LevelCharacters: the characters a level file places, as skinned figures. Kidnapping
// civilians (tag "Human", a solid the truck runs into) stand or stroll on their pavement
// on a navigation agent; the level's soldiers (ArmyManCharacter with a SoldierRoute on a
// navigation agent) wait hidden until the drop-off, each with its ring, and the level gets
// the SoldierDropOff that releases them and their shared destination volume.

#include "actors/character_builder.h"
#include "actors/level_actor_settings.h"
#include "platform/core/math.h"

namespace ape {

class GameObject;
class Level;

class LevelCharacters {
 public:
  // `mode` (1 to 3) picks the soldiers' look.
  LevelCharacters(CharacterLooks looks, LevelActorSettings settings, int mode);

  // A civilian standing at `at` facing `yaw` degrees (toward the road); every
  // strollEvery-th one of a level (counted in file order) walks up and down its pavement,
  // across its facing.
  GameObject* civilian(const Vec3& at, float yaw, GameObject* parent);
  // A soldier of `level` whose ring is at `at`, hidden until the drop-off releases it.
  GameObject* armyMan(const Vec3& at, GameObject* parent, Level& level);

  // A soldier of the mode's look standing at `at` (local to `parent`), facing its +Z.
  GameObject* soldier(const Vec3& at, GameObject* parent);
  // The `n`-th look of `kind` in characters.json (taken in turn), standing at `at` (local
  // to `parent`), facing its +Z, in its idle; an unknown kind gets the file's first look.
  GameObject* standing(const std::string& kind, std::size_t n, const Vec3& at, GameObject* parent);

  const LevelActorSettings& settings() const { return settings_; }

 private:
  CharacterBuilder builder_;
  LevelActorSettings settings_;
  int mode_ = 1;
  int civilians_ = 0;  // civilians of the current level so far
  const GameObject* lastParent_ = nullptr;
};

}  // namespace ape
