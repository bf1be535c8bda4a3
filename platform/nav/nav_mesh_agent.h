#pragma once
// NavMeshAgent: moves its object over the navigation mesh as one agent of the runtime's
// crowd (path finding, steering, local avoidance of the other agents). The object follows
// the agent and stands on the mesh surface; it turns to face where it walks. Moving the
// object from outside (a teleport) puts the agent there on its next update.
//
// A destination that cannot be reached is replaced by the reachable point nearest to it.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace ape {

class NavWorld;

class NavMeshAgent : public Behaviour {
 public:
  float speed = 3.5f;             // top speed, m/s
  float acceleration = 8.0f;      // m/s^2
  float angularSpeed = 360.0f;    // turning rate of the object, degrees per second
  float radius = 0.4f;            // m; other agents keep this far off
  float height = 1.8f;            // m
  float stoppingDistance = 0.0f;  // arrival counts this close to the destination, m
  float baseOffset = 0.0f;        // height of the object's origin above the mesh surface, m
  bool updateRotation = true;     // turn the object to face its velocity

  NavMeshAgent() = default;
  // A clone takes the settings and joins the crowd on its own.
  NavMeshAgent(const NavMeshAgent& other);
  NavMeshAgent& operator=(const NavMeshAgent&) = delete;

  // Asks for a path to `target`; false when the agent is not on a mesh yet or the target
  // has no mesh near it. Asking again for (almost) the same point keeps the current path.
  bool setDestination(const Vec3& target);
  const Vec3& destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  // Stops moving and forgets the destination.
  void resetPath();

  // On a mesh and part of the crowd.
  bool isOnNavMesh() const { return index_ >= 0; }
  // Straight-line distance left to the (possibly replaced) destination; 0 without one.
  float remainingDistance() const;
  // The destination (or the nearest reachable point) is within stoppingDistance, or
  // 5 cm, and the agent has come to rest there.
  bool hasArrived() const;
  Vec3 velocity() const;
  // Puts the agent (and its object) on the mesh at the point nearest to `position`.
  bool warp(const Vec3& position);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool join();
  void leave();
  void applyParameters();
  void follow();
  // This runtime's navigation state, looked up once: the crowd is read several times in
  // every update of every agent.
  NavWorld& world() const;

  mutable NavWorld* world_ = nullptr;
  int index_ = -1;
  std::uint64_t generation_ = 0;
  Vec3 destination_{0.0f};
  Vec3 target_{0.0f};  // where the crowd is sent: the destination or its nearest reachable point
  bool hasDestination_ = false;
  Vec3 written_{0.0f};  // the position last given to the object
  bool wrote_ = false;
  bool finalApproach_ = false;
  float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace ape
