#include "actors/soldier_drop_off.h"

#include <algorithm>
#include <numeric>

#include "actors/soldier_route.h"
#include "mission/level.h"
#include "mission/player_controller.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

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
  Log::debug("soldiers: ", soldiers.size(), " step off the truck at ", Time::time(), " s");
  Vec3 ahead = truck.forward();
  ahead.y = 0;
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : Vec3(0, 0, 1);
  Vec3 right(ahead.z, 0, -ahead.x);
  Vec3 centre = truck.position();
  centre.y = 0;
  if (destination) {
    // Beside the drop-off flag when the level has one, else a few steps behind the truck;
    // never over the truck, whose own arrival volume it would otherwise count as.
    const Level* level = getComponent<Level>();
    Vec3 goal = centre - ahead * 8.0f;
    if (level != nullptr && level->FinalDestinationLast) {
      goal = level->FinalDestinationLast->transform().position();
      goal.y = 0;
    }
    if (glm::length(goal - centre) < kClearOfTruck) goal = centre - ahead * 8.0f;
    destination->transform().setPosition(goal);
    destination->setActive(true);
  }
  // In the order of their rings across the truck: the left half steps down on the left,
  // the rest on the right, one behind another, so no two cross paths.
  std::vector<std::size_t> order(soldiers.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto across = [&](std::size_t i) {
    return i < rings.size() && rings[i] ? glm::dot(rings[i]->transform().position(), right) : 0.0f;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return across(a) < across(b); });
  std::size_t left = order.size() / 2;
  for (std::size_t slot = 0; slot < order.size(); ++slot) {
    std::size_t i = order[slot];
    GameObject* soldier = soldiers[i].get();
    if (soldier == nullptr) continue;
    bool onLeft = slot < left;
    float rank = static_cast<float>(onLeft ? left - 1 - slot : slot - left);
    float outward = onLeft ? -1.0f : 1.0f;
    Vec3 at = centre - ahead * (stepOffBack + rank * spacing) + right * (outward * stepOffSide);
    soldier->transform().setPositionAndRotation(at, math::lookRotation(right * outward));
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
