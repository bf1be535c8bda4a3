#include "actors/soldier_drop_off.h"

#include <algorithm>
#include <numeric>

#include "actors/soldier_route.h"
#include "mission/level.h"
#include "mission/player_controller.h"

namespace ape {
namespace {

// The vehicle in play: the active one with the gameplay logic.
PlayerController* activePlayer() {
  for (PlayerController* p : findObjectsOfType<PlayerController>()) {
    if (p->gameObject().activeInHierarchy()) return p;
  }
  return nullptr;
}

}  // namespace

bool SoldierDropOff::dropOffMade() const {
  const Level* level = getComponent<Level>();
  if (level == nullptr || level->kidnappingLevel) return false;
  if (level->levelWon) return true;
  for (const Ref<GameObject>& s : soldiers) {
    if (s && s->activeSelf()) return true;
  }
  return false;
}

void SoldierDropOff::Update() {
  if (released || soldiers.empty() || !dropOffMade()) return;
  if (PlayerController* player = activePlayer()) release(player->transform());
}

void SoldierDropOff::release(const Transform& truck) {
  released = true;
  Vec3 back = truck.forward();
  back.y = 0;
  back = glm::length(back) > 1e-3f ? -glm::normalize(back) : Vec3(0, 0, -1);
  Vec3 side(-back.z, 0, back.x);
  Vec3 tail = truck.position() + back * tailDistance;
  tail.y = 0;
  Quat facing = math::lookRotation(back);
  if (destination) {
    // Beside the drop-off flag when the level has one, else a few steps on from the tail.
    const Level* level = getComponent<Level>();
    Vec3 goal = tail + back * 6.0f;
    if (level != nullptr && level->FinalDestinationLast) {
      goal = level->FinalDestinationLast->transform().position();
      goal.y = 0;
    }
    destination->transform().setPosition(goal);
    destination->setActive(true);
  }
  // Side by side in the order of their rings across the truck, so no two cross paths.
  std::vector<std::size_t> order(soldiers.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto across = [&](std::size_t i) {
    return i < rings.size() && rings[i] ? glm::dot(rings[i]->transform().position(), side) : 0.0f;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return across(a) < across(b); });
  float middle = static_cast<float>(soldiers.size() - 1) * 0.5f;
  for (std::size_t slot = 0; slot < order.size(); ++slot) {
    std::size_t i = order[slot];
    GameObject* soldier = soldiers[i].get();
    if (soldier == nullptr) continue;
    Vec3 at = tail + side * ((static_cast<float>(slot) - middle) * spacing);
    soldier->transform().setPositionAndRotation(at, facing);
    soldier->setActive(true);
    GameObject* ring = i < rings.size() ? rings[i].get() : nullptr;
    if (ring != nullptr) ring->setActive(true);
    if (auto* route = soldier->getComponent<SoldierRoute>()) {
      route->stops.clear();
      if (ring != nullptr) route->stops.push_back(&ring->transform());
      if (destination) route->stops.push_back(&destination->transform());
      route->current = 0;
      route->standing = 0;
    }
  }
}

}  // namespace ape
