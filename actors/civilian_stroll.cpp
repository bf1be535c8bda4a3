/*
 * Each frame first decides whether the player's vehicle is near, and that overrides the walk.
 * Otherwise the civilian heads for its current beat point, waits there, then takes the next,
 * wrapping at the end.
 */
#include "actors/civilian_stroll.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh_agent.h"

namespace ape {
namespace {

float flatDistance(const Vec3& a, const Vec3& b) {
  return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void CivilianStroll::Start() {
  if (!agent) agent = getComponent<NavMeshAgent>();
  if (!animator) animator = getComponentInChildren<Animator>(true);
}

bool CivilianStroll::vehicleNear() {
  // The vehicle in play is the active one tagged "Player"; look again once it is gone.
  if (!vehicle_ || !vehicle_->gameObject().activeInHierarchy()) {
    GameObject* v = GameObject::findWithTag("Player");
    vehicle_ = v != nullptr ? &v->transform() : nullptr;
  }
  return vehicle_ && flatDistance(vehicle_->position(), transform().position()) < alarmDistance;
}

void CivilianStroll::Update() {
  bool near = vehicleNear();
  // Only a change of state gets here, so the path is dropped once, when the alarm starts.
  if (near != alarmed) {
    alarmed = near;
    if (alarmed && agent) agent->resetPath();
    if (animator) animator->setBool("Alarmed", alarmed);
  }
  if (alarmed) {
    if (animator) animator->setBool("Moving", false);
    // vehicle_ is set here, because vehicleNear returns true only with a vehicle.
    Vec3 to = vehicle_->position() - transform().position();
    // Dropping the height keeps the figure upright while it turns.
    to.y = 0;
    if (glm::length(to) > 0.1f) {
      Quat face = math::lookRotation(to);
      // At 60 frames per second this covers about a tenth of the remaining turn each frame.
      transform().setRotation(math::nlerp(transform().rotation(), face, 6.0f * Time::deltaTime()));
    }
    return;
  }
  if (!agent || beat.size() < 2) {
    if (animator) animator->setBool("Moving", false);
    return;
  }
  // The remainder keeps the index in range if beat was shortened.
  const Vec3& point = beat[static_cast<std::size_t>(next) % beat.size()];
  bool arrived = flatDistance(transform().position(), point) <= arriveDistance;
  if (animator) animator->setBool("Moving", !arrived);
  if (!arrived) {
    agent->speed = walkSpeed;
    agent->setDestination(point);
    standing = 0;
    return;
  }
  standing += Time::deltaTime();
  if (standing >= pause) {
    next = (next + 1) % static_cast<int>(beat.size());
    standing = 0;
  }
}

}  // namespace ape
