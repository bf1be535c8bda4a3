/*
 * Owns the Detour crowd that runs on the active mesh and replaces it when the mesh changes or the
 * slots run out. setMesh only drops the crowd; the next crowdWithRoom call makes one, and step
 * then advances it at most once per frame number. A new mesh and a larger crowd both raise
 * generation_, since slot indices held by agents mean nothing in another crowd.
 */
#include "platform/nav/nav_world.h"

#include <DetourCrowd.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"

namespace ape {

NavWorld::NavWorld() = default;

NavWorld::~NavWorld() {
  dtFreeCrowd(crowd_);
}

NavWorld& NavWorld::current() {
  return Runtime::current().state<NavWorld>();
}

void NavWorld::setMesh(std::shared_ptr<NavMesh> mesh) {
  // The crowd points into the old mesh's Detour data, so it goes before mesh_ lets that mesh go.
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  capacity_ = 0;
  mesh_ = std::move(mesh);
  ++generation_;
  steppedFrame_ = ~0ull;
}

dtCrowd* NavWorld::crowdWithRoom() {
  if (!mesh_) return nullptr;
  // At kMaxAgents a full crowd is returned as it is, so the caller may find no free slot.
  if (crowd_ != nullptr && (hasFreeSlot() || capacity_ >= kMaxAgents)) return crowd_;
  int wanted = 0;
  if (crowd_ == nullptr) {
    // Every agent of the scene, enabled or not yet: the ones a level turns on later too.
    int agents = 0;
    for (GameObject* o : detail::liveObjects())
      agents += static_cast<int>(o->getComponents<NavMeshAgent>().size());
    // 5 agents give 16 slots, 20 give 40, and 600 ask for 1200 but get 1024.
    wanted = std::max(kMinAgents, 2 * agents);
  } else {
    // Full: a crowd twice the size, which every agent joins again (a new generation).
    wanted = 2 * capacity_;
    ++generation_;
    // Lets the new crowd step in this frame even if the old one already did.
    steppedFrame_ = ~0ull;
  }
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  capacity_ = 0;
  makeCrowd(std::min(wanted, kMaxAgents));
  return crowd_;
}

bool NavWorld::hasFreeSlot() {
  for (int i = 0; i < crowd_->getAgentCount(); ++i)
    if (!crowd_->getAgent(i)->active) return true;
  return false;
}

bool NavWorld::makeCrowd(int capacity) {
  crowd_ = dtAllocCrowd();
  if (crowd_ == nullptr || !crowd_->init(capacity, kMaxAgentRadius, mesh_->detourMesh())) {
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return false;
  }
  capacity_ = capacity;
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
  return true;
}

void NavWorld::step(std::uint64_t frame, float dt) {
  if (crowd_ == nullptr || frame == steppedFrame_) return;
  // Marked even when dt is 0, so later calls in a paused frame return early.
  steppedFrame_ = frame;
  if (dt > 0) crowd_->update(dt, nullptr);
}

}  // namespace ape
