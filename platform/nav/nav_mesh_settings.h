#pragma once
// NavMeshSettings: how the navigation mesh is voxelised and which agents it is cut for.
// Lengths are metres, angles degrees. The mesh keeps `agentRadius` away from every
// obstacle and wall; larger agents (cars) steer with their own radius on the same mesh.

namespace ape {

struct NavMeshSettings {
  float cellSize = 0.3f;              // horizontal voxel edge
  float cellHeight = 0.2f;            // vertical voxel edge
  float agentHeight = 1.8f;           // clearance needed under overhangs
  float agentRadius = 0.4f;           // walls and obstacles are eroded by this much
  float agentMaxClimb = 0.5f;         // steps up to this height are walkable
  float agentMaxSlope = 45.0f;        // steepest walkable surface
  float regionMinSize = 8.0f;         // smaller islands (cells, as the side of a square) go
  float regionMergeSize = 20.0f;      // regions smaller than this merge with neighbours
  float edgeMaxLength = 12.0f;        // longest polygon edge along a border
  float edgeMaxError = 1.3f;          // contour simplification, cells
  float detailSampleDistance = 6.0f;  // height sampling of the detail mesh, cells
  float detailSampleMaxError = 1.0f;  // allowed height error of the detail mesh, cells
};

}  // namespace ape
