#pragma once
// The pieces the town builder is made of (scenes/town_builder.cpp runs them in order).
// Each adds its shapes to the batch and its colliders as objects under `root`.

#include <cstdint>
#include <string>

#include "platform/render/mesh.h"
#include "scenes/town_data.h"

namespace ape {

class GameObject;
class TownMeshBatch;

// A small deterministic generator, so the same file always gives the same town.
class TownRandom {
 public:
  explicit TownRandom(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  float next() {  // [0, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }
  float range(float lo, float hi) { return lo + (hi - lo) * next(); }
  int pick(int count) { return static_cast<int>(next() * static_cast<float>(count)) % count; }

 private:
  std::uint32_t state_;
};

// A static box collider object (no renderer) centred on `center`.
GameObject* townSolid(GameObject* root, const char* name, const Vec3& center, const Vec3& size,
                      float yaw = 0, const char* tag = nullptr);

// Declares the town's materials for a mode, with the town file's changes to them.
void addTownMaterials(TownMeshBatch& batch, const TownData& town, const TownMode& mode);
// The material texture a town file's detail name stands for ("plain": none).
inline std::string townTexture(const std::string& name) {
  return name == "plain" ? std::string() : name;
}
// `name` is one of the materials addTownMaterials declares.
bool isTownMaterial(const std::string& name);
void buildTownRoads(const TownData& town, TownMeshBatch& batch, GameObject* root);
// The parts a mode dresses take its look: its plants, roofs and boundary top.
void buildTownBlocks(const TownData& town, const TownMode& mode, TownMeshBatch& batch,
                     GameObject* root);
void buildTownLandmarks(const TownData& town, TownMeshBatch& batch, GameObject* root);
void buildTownProps(const TownData& town, const TownMode& mode, TownMeshBatch& batch,
                    GameObject* root);
void buildTownEdge(const TownData& town, const TownMode& mode, TownMeshBatch& batch,
                   GameObject* root);
// A cactus of the desert's dressing: a column with one or two arms, about 3.2 m tall at
// `size` 1, in one mesh with its base at the origin (shared by every cactus of the town).
Mesh townCactus(bool twoArms);
// A rock: a squashed low sphere, centred on the origin, about 1 m across.
Mesh townRock();

}  // namespace ape
