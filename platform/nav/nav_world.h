#pragma once
// NavWorld: the navigation state of one runtime: the active mesh and the crowd that moves
// every NavMeshAgent on it. The crowd steps once per frame on scaled game time, on the
// first agent update of the frame; a new mesh (a scene load) starts a new crowd and the
// agents join it again by themselves.

#include <cstdint>
#include <memory>

#include "platform/core/math.h"

class dtCrowd;

namespace ape {

class NavMesh;

class NavWorld {
 public:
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
  dtCrowd* crowd() const { return crowd_; }
  // Grows with every new mesh; agents compare it to know they must join again.
  std::uint64_t generation() const { return generation_; }

  // Steps the crowd by `dt` unless it was already stepped for `frame`.
  void step(std::uint64_t frame, float dt);

 private:
  std::shared_ptr<NavMesh> mesh_;
  dtCrowd* crowd_ = nullptr;
  std::uint64_t generation_ = 0;
  std::uint64_t steppedFrame_ = ~0ull;
};

}  // namespace ape
