/*
 * Owns the crowd that simulates the agents on the active mesh. setMesh() replaces mesh and crowd
 * together and raises the generation; step() then advances the crowd at most once per frame
 * number, whichever caller comes first. Without a mesh, or when the crowd fails to initialise,
 * crowd_ is null and step() does nothing.
 */
#include "platform/nav/nav_world.h"

#include <DetourCrowd.h>

#include "platform/core/runtime.h"
#include "platform/nav/nav_mesh.h"

namespace ape {

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() {
  dtFreeCrowd(crowd_);
}

NavWorld& NavWorld::current() {
  return Runtime::current().state<NavWorld>();
}

void NavWorld::setMesh(std::shared_ptr<NavMesh> mesh) {
  // The crowd is freed before the mesh reference is replaced, because it points into that Detour
  // mesh.
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  mesh_ = std::move(mesh);
  ++generation_;
  // Forgets the last stepped frame, so the new crowd may step even in a frame the old one already
  // used.
  steppedFrame_ = ~0ull;
  if (!mesh_) return;
  crowd_ = dtAllocCrowd();
  if (crowd_ == nullptr || !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_->detourMesh())) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  crowd_->getEditableFilter(0)->setIncludeFlags(NavMesh::kWalkFlag);
  // Avoidance quality levels 0..3 (low to high), as in Detour's own samples.
  dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(0);
  params.velBias = 0.5f;
  params.adaptiveDivs = 5;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(0, &params);
  params.adaptiveDivs = 5;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(1, &params);
  params.adaptiveDivs = 7;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 3;
  crowd_->setObstacleAvoidanceParams(2, &params);
  params.adaptiveDivs = 7;
  params.adaptiveRings = 3;
  params.adaptiveDepth = 3;
  crowd_->setObstacleAvoidanceParams(3, &params);
}

void NavWorld::step(std::uint64_t frame, float dt) {
  if (crowd_ == nullptr || frame == steppedFrame_) return;
  steppedFrame_ = frame;
  // With a dt of zero the crowd stands still, but the frame still counts as stepped.
  if (dt > 0) crowd_->update(dt, nullptr);
}

}  // namespace ape
