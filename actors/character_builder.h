#pragma once
// CharacterBuilder: makes characters on foot (civilians, soldiers, apes) as low-poly
// skinned figures: a skeleton of eleven bones, boxes and spheres bound rigidly to them,
// one colour per vertex, and the idle, walk, run, alarmed and call clips of their kind.
// The built pieces are shared by every character of a look.
//
// The object it returns carries an Animator (the shared character state machine), a
// CharacterAnimation and a SkinnedMeshRenderer; its origin is between the feet, facing +Z.

#include <map>
#include <memory>
#include <string>

#include "actors/character_looks.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/skeleton.h"
#include "platform/render/skinned_mesh.h"

namespace ape {

class GameObject;

class CharacterBuilder {
 public:
  explicit CharacterBuilder(CharacterLooks looks) : looks_(std::move(looks)) {}

  // A character of the named look; an unknown look is logged and the first look of the
  // file stands in.
  GameObject* build(const std::string& look, GameObject* parent = nullptr);

  struct Assets {
    SkeletonRef skeleton;
    SkinnedMeshRef mesh;
    AnimatorControllerRef controller;
  };
  const Assets& assets(const CharacterLook& look);
  const CharacterLooks& looks() const { return looks_; }

  // Bone names, in skeleton order.
  static constexpr const char* kBones[] = {"Hips",     "Spine",     "Head",     "UpperArmL",
                                           "ForearmL", "UpperArmR", "ForearmR", "ThighL",
                                           "ShinL",    "ThighR",    "ShinR"};

 private:
  CharacterLooks looks_;
  std::map<std::string, Assets> cache_;
};

}  // namespace ape
