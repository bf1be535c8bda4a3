/*
 * Moves a game object over the navigation mesh by giving it an agent in the Detour crowd and
 * copying that agent's position and heading back each frame. An agent is known by its slot index
 * together with the world's generation, and a slot from another generation is treated as lost and
 * joined anew. The destination is kept apart from the slot, so it survives leaving and rejoining.
 * Update() rejoins if needed, passes on changed parameters, steps the world and then lets the
 * object follow.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace ape {
namespace {

// Saves a new path search when a caller sets nearly the same target every frame.
constexpr float kSameTarget = 0.05f;    // m: a new destination this close keeps the path
constexpr float kArrivedSlack = 0.05f;  // m
constexpr float kAtRest = 0.05f;        // m/s
constexpr float kJoinSearch = 3.0f;     // m: how far from the mesh an object may start

}  // namespace

NavWorld& NavMeshAgent::world() const {
  // Looked up on first use and kept, so the object must belong to a runtime by then.
  if (world_ == nullptr) world_ = &gameObject().runtime().state<NavWorld>();
  return *world_;
}

// Only the tunable settings are copied. A copied slot index would make two objects steer, and
// later remove, the same crowd agent.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      radius(other.radius),
      height(other.height),
      stoppingDistance(other.stoppingDistance),
      baseOffset(other.baseOffset),
      updateRotation(other.updateRotation) {}

void NavMeshAgent::OnEnable() {
  join();
}

void NavMeshAgent::OnDisable() {
  leave();
}

bool NavMeshAgent::join() {
  NavWorld& world = this->world();
  if (index_ >= 0 && generation_ == world.generation()) return true;
  index_ = -1;
  if (!world.mesh()) return false;
  // The crowd works at floor level, so the offset that follow() adds is taken off here.
  Vec3 at = transform().position() - Vec3(0, baseOffset, 0);
  auto onMesh = world.mesh()->samplePosition(at, kJoinSearch);
  if (!onMesh) return false;
  dtCrowd* crowd = world.crowdWithRoom();
  if (crowd == nullptr) return false;
  dtCrowdAgentParams p{};
  p.radius = std::min(radius, NavWorld::kMaxAgentRadius);
  p.height = height;
  p.maxAcceleration = acceleration;
  p.maxSpeed = speed;
  // Both ranges grow with the radius: 0.5 gives 6 for neighbours and 15 for path shortcuts.
  // applyParameters() repeats the factors, so change them together.
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 1;
  p.queryFilterType = 0;
  index_ = crowd->addAgent(&onMesh->x, &p);
  if (index_ < 0) return false;
  generation_ = world.generation();
  finalApproach_ = false;
  appliedSpeed_ = speed;
  appliedAcceleration_ = acceleration;
  // Records the radius as set, not as clamped; otherwise one above the limit would look changed on
  // every update.
  appliedRadius_ = radius;
  appliedHeight_ = height;
  if (hasDestination_) {
    Vec3 d = destination_;
    // Cleared first, or setDestination() would see an unchanged target and return before giving
    // the new crowd agent its request.
    hasDestination_ = false;
    setDestination(d);
  }
  follow();
  return true;
}

void NavMeshAgent::leave() {
  NavWorld& world = this->world();
  // An index from another generation may now belong to someone else, so it is only forgotten, not
  // removed.
  if (index_ >= 0 && generation_ == world.generation() && world.crowd() != nullptr) {
    world.crowd()->removeAgent(index_);
  }
  index_ = -1;
  wrote_ = false;
}

void NavMeshAgent::applyParameters() {
  if (speed == appliedSpeed_ && acceleration == appliedAcceleration_ && radius == appliedRadius_ &&
      height == appliedHeight_) {
    return;
  }
  dtCrowd* crowd = world().crowd();
  // Starts from the agent's current parameters, so the avoidance flag that Update() switches is
  // kept.
  dtCrowdAgentParams p = crowd->getAgent(index_)->params;
  p.maxSpeed = speed;
  p.maxAcceleration = acceleration;
  p.radius = std::min(radius, NavWorld::kMaxAgentRadius);
  p.height = height;
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  crowd->updateAgentParameters(index_, &p);
  appliedSpeed_ = speed;
  appliedAcceleration_ = acceleration;
  appliedRadius_ = radius;
  appliedHeight_ = height;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  if (hasDestination_ && glm::length(target - destination_) < kSameTarget && index_ >= 0 &&
      generation_ == world().generation()) {
    return true;
  }
  // Stored before joining, so a target set while there is no mesh is taken up by a later join().
  // That join may call back here, where the slot is already valid and the nesting ends.
  destination_ = target;
  hasDestination_ = true;
  if (!join()) return false;
  NavWorld& world = this->world();
  // Aim at the reachable point nearest the target, so an agent sent into a building or
  // onto a cut-off patch stops at its edge instead of pressing against it.
  const dtCrowdAgent* a = world.crowd()->getAgent(index_);
  Vec3 from(a->npos[0], a->npos[1], a->npos[2]);
  NavPath path = world.mesh()->findPath(from, target);
  if (path.corners.empty()) return false;
  target_ = path.corners.back();
  dtQueryFilter filter;
  filter.setIncludeFlags(NavMesh::kWalkFlag);
  // The crowd needs the polygon under the goal as well as the point, and a path's corners carry no
  // reference.
  float ext[3] = {0.5f, 2.0f, 0.5f};
  dtPolyRef ref = 0;
  Vec3 snapped(0.0f);
  world.mesh()->query()->findNearestPoly(&target_.x, ext, &filter, &ref, &snapped.x);
  if (ref == 0) return false;
  target_ = snapped;
  return world.crowd()->requestMoveTarget(index_, ref, &target_.x);
}

void NavMeshAgent::resetPath() {
  hasDestination_ = false;
  if (index_ >= 0 && generation_ == world().generation()) {
    world().crowd()->resetMoveTarget(index_);
  }
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_ || index_ < 0) return 0;
  const dtCrowdAgent* a = world().crowd()->getAgent(index_);
  // Straight-line distance to the adjusted goal, not the length of the path.
  return glm::length(Vec3(a->npos[0], a->npos[1], a->npos[2]) - target_);
}

bool NavMeshAgent::hasArrived() const {
  if (!hasDestination_ || index_ < 0) return false;
  // With no stopping distance and a radius of 0.5 the limit is 0.175. At a speed of 3.5 the agent
  // must also have slowed below 0.4, so passing the goal at full speed does not count.
  return remainingDistance() <= std::max(stoppingDistance, kArrivedSlack) + radius * 0.25f &&
         glm::length(velocity()) < kAtRest + speed * 0.1f;
}

Vec3 NavMeshAgent::velocity() const {
  if (index_ < 0 || generation_ != world().generation()) return Vec3(0.0f);
  const dtCrowdAgent* a = world().crowd()->getAgent(index_);
  return Vec3(a->vel[0], a->vel[1], a->vel[2]);
}

bool NavMeshAgent::warp(const Vec3& position) {
  // Gives up the old slot first, since join() would otherwise keep it and its old position. A
  // destination still set is searched again from the new place.
  leave();
  transform().setPosition(position);
  return join();
}

void NavMeshAgent::Update() {
  NavWorld& world = this->world();
  if (index_ >= 0 && generation_ != world.generation()) index_ = -1;
  // Moved from outside since the last update: start again from there.
  if (index_ >= 0 && wrote_ && glm::length(transform().position() - written_) > 1e-3f) {
    leave();
  }
  if (index_ < 0 && !join()) return;
  applyParameters();
  // Avoidance keeps an agent a radius off the mesh's edges, so a goal at an edge (the
  // nearest reachable point of a blocked target) could never be reached: the last stretch
  // is walked without it.
  bool finalApproach = hasDestination_ && remainingDistance() < radius * 2.0f + 0.3f;
  // Written only on a change. With a radius of 0.5, avoidance goes off within 1.3 of the goal and
  // returns when a farther goal is set.
  if (finalApproach != finalApproach_) {
    dtCrowd* crowd = world.crowd();
    dtCrowdAgentParams p = crowd->getAgent(index_)->params;
    if (finalApproach) {
      p.updateFlags = static_cast<unsigned char>(p.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
    } else {
      p.updateFlags = static_cast<unsigned char>(p.updateFlags | DT_CROWD_OBSTACLE_AVOIDANCE);
    }
    crowd->updateAgentParameters(index_, &p);
    finalApproach_ = finalApproach;
  }
  world.step(Time::frameCount(), Time::deltaTime());
  // Close enough: stop, so the crowd does not keep nudging the agent round its goal.
  if (hasDestination_ && remainingDistance() <= stoppingDistance && stoppingDistance > 0) {
    // hasDestination_ stays set, so hasArrived() can still report the arrival.
    world.crowd()->resetMoveTarget(index_);
  }
  follow();
}

void NavMeshAgent::follow() {
  const dtCrowdAgent* a = world().crowd()->getAgent(index_);
  Vec3 pos(a->npos[0], a->npos[1] + baseOffset, a->npos[2]);
  // Vertical speed is dropped so that the object turns without tilting on slopes.
  Vec3 vel(a->vel[0], 0.0f, a->vel[2]);
  transform().setPosition(pos);
  // Near standstill the direction is mostly noise, and a zero vector cannot be normalised.
  if (updateRotation && glm::length(vel) > 0.1f) {
    Quat want = math::lookRotation(glm::normalize(vel));
    float dt = Time::deltaTime();
    Quat now = transform().rotation();
    float ang = math::angle(now, want);
    // Limits the turn to angularSpeed: 90 to go at 120 per second over 0.05 s turns 6, so t is
    // 0.067. Both angles must use the same unit.
    float t = ang > 1e-3f ? std::min(1.0f, angularSpeed * dt / ang) : 1.0f;
    transform().setRotation(math::slerp(now, want, t));
  }
  // Read back instead of taken from `pos`, so rounding inside the transform does not look like a
  // move from outside in Update().
  written_ = transform().position();
  wrote_ = true;
}

}  // namespace ape
