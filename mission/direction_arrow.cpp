/*
 * Leads the player along a route of waypoints in list order. Awake collects them from the children
 * of this object's first child, and currentPointNumber holds the index of the next one to hand
 * out. One GetNextPoint overload simply advances; the other sets the count from the waypoint that
 * was hit. Past the last point both show nextDirection.
 */
#include "mission/direction_arrow.h"

#include "menu/ui_controller.h"

namespace ape {

void DirectionArrow::Awake() {
  instance = this;
  GetDirectionPoints();
}

void DirectionArrow::GetDirectionPoints() {
  directionPoints.clear();
  currentPointNumber = 0;
  const auto& children = transform().children();
  if (children.empty()) return;
  for (Transform* point : children.front()->children())
    directionPoints.emplace_back(point);
}

GameObject* DirectionArrow::GetNextPoint() {
  int n = currentPointNumber;
  if (n >= static_cast<int>(directionPoints.size())) {
    if (nextDirection) nextDirection->setActive(true);
    return nullptr;
  }
  // The point handed out last time is now passed: with n at 2, point 1 is hidden, point 2 is
  // returned and the count becomes 3.
  if (n > 0) {
    if (Transform* passed = directionPoints[static_cast<std::size_t>(n - 1)].get()) {
      passed->gameObject().setActive(false);
    }
  }
  currentPointNumber = n + 1;
  Transform* next = directionPoints[static_cast<std::size_t>(n)].get();
  return next != nullptr ? &next->gameObject() : nullptr;
}

GameObject* DirectionArrow::GetNextPoint(Transform& collided) {
  Transform* point = &collided;
  Transform* parent = collided.parent();
  Transform* grandParent = parent != nullptr ? parent->parent() : nullptr;
  // A waypoint's parent is the route list, whose parent carries this component; anything
  // deeper is a trigger on a child of the waypoint.
  if (grandParent == nullptr || grandParent->getComponent<DirectionArrow>() == nullptr) {
    if (parent != nullptr) point = parent;
  }
  point->gameObject().setActive(false);
  int index = -1;
  for (std::size_t i = 0; i < directionPoints.size(); ++i) {
    if (directionPoints[i].get() == point) index = static_cast<int>(i);
  }
  // Hitting point 3 continues with point 4, even if earlier ones were skipped. A point not in the
  // list leaves index at -1, so the route continues from point 0.
  currentPointNumber = index + 1;
  if (currentPointNumber < static_cast<int>(directionPoints.size())) {
    Transform* next = directionPoints[static_cast<std::size_t>(currentPointNumber)].get();
    currentPointNumber += 1;
    return next != nullptr ? &next->gameObject() : nullptr;
  }
  if (nextDirection) nextDirection->setActive(true);
  return Destination ? Destination.get() : nullptr;
}

// Numbers the levels of all modes in one run from zero, ten per mode: level 3 gives 2, 12 or 22 in
// modes 1, 2 and 3.
int DirectionArrow::GetLEvelNumber() {
  int level = UIController::SelectedLevel;
  switch (UIController::SelectedMissionMode) {
    case 1:
      return level - 1;
    case 2:
      return level + 9;
    case 3:
      return level + 19;
    default:
      return -1;
  }
}

}  // namespace ape
