#pragma once
// NavWorld: the navigation state of one runtime: the active mesh and the crowd that moves
// every NavMeshAgent on it. The crowd steps once per frame on scaled game time, on the
// first agent update of the frame; a new mesh (a scene load) starts a new crowd and the
// agents join it again by themselves.
//
// The crowd is made when the first agent joins, with room for twice the agents the scene
// has then (at least kMinAgents): Detour walks every slot of the crowd each update, so a
// town of ten walkers in a crowd of a thousand slots spent most of its time on empty ones.
// When more agents join than it has room for, a crowd twice the size takes its place and
// every agent joins that one.

#include <cstdint>
#include <memory>

#include "platform/core/math.h"

class dtCrowd;

namespace ape {

class NavMesh;

class NavWorld {
 public:
  static constexpr int kMinAgents = 16;
  static constexpr int kMaxAgents = 1024;
  static constexpr float kMaxAgentRadius = 2.5f;

  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // The current runtime's navigation state.
  static NavWorld& current();

  void setMesh(std::shared_ptr<NavMesh> mesh);
  const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }
  // The crowd, once an agent has joined; null before that and without a mesh.
  dtCrowd* crowd() const { return crowd_; }
  // The crowd for an agent about to join, made (or made larger, when it is full) on the
  // way; null without a mesh.
  dtCrowd* crowdWithRoom();
  // Agent slots of the crowd (0 before it is made).
  int capacity() const { return capacity_; }
  // Grows with every new mesh; agents compare it to know they must join again.
  std::uint64_t generation() const { return generation_; }

  // Steps the crowd by `dt` unless it was already stepped for `frame`.
  void step(std::uint64_t frame, float dt);

 private:
  bool makeCrowd(int capacity);
  bool hasFreeSlot();

  std::shared_ptr<NavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 0;
  std::uint64_t generation_ = 0;
  std::uint64_t steppedFrame_ = ~0ull;
};

}  // namespace ape
