#pragma once
// NavMesh: a navigation mesh built with Recast from NavGeometry, queried with Detour.
// Polygons carry a non-zero "walk" flag; queries only see those. A mesh can be written
// to a file and read back, keyed by the hash of the geometry it was built from.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/nav/nav_mesh_settings.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace ape {

class NavGeometry;

struct NavPath {
  std::vector<Vec3> corners;  // from the start to the end point, on the mesh
  bool complete = false;      // false: the end is the reachable point nearest the goal
};

class NavMesh {
 public:
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;
  ~NavMesh();

  // Builds a mesh; empty when the geometry has no walkable floor.
  static std::shared_ptr<NavMesh> build(const NavGeometry& geometry,
                                        const NavMeshSettings& settings = {});
  // Reads a mesh written by save(); empty when the file is missing, not a regular file,
  // torn, edited or not a sound mesh, with `fault` saying which (and empty when the file is
  // missing). Everything Detour will trust is checked first.
  static std::shared_ptr<NavMesh> read(const std::filesystem::path& file, std::string& fault);
  // read(), and empty too (with `fault` set) when the mesh was built from other geometry or
  // with other settings than the caller's.
  static std::shared_ptr<NavMesh> load(const std::filesystem::path& file, std::uint64_t expectedKey,
                                       const NavMeshSettings& expectedSettings, std::string& fault);
  bool save(const std::filesystem::path& file) const;
  // The file save() writes for a tile, and the mesh read() makes of such bytes.
  static std::string encode(std::uint64_t key, const NavMeshSettings& settings,
                            const std::vector<unsigned char>& tile);
  static std::shared_ptr<NavMesh> decode(const std::string& bytes, std::string& fault);

  // The nearest point on the mesh within `maxDistance` of `point` (a box of that half
  // size round it), if any.
  std::optional<Vec3> samplePosition(const Vec3& point, float maxDistance) const;
  // A path over the mesh; when `to` cannot be reached (inside an obstacle, or on a part of
  // the mesh with no way there) it ends at the reachable point nearest to it. Empty
  // corners when `from` is not near the mesh.
  NavPath findPath(const Vec3& from, const Vec3& to) const;

  const NavMeshSettings& settings() const { return settings_; }
  // The Detour tile as save() writes it.
  const std::vector<unsigned char>& tile() const { return data_; }
  std::uint64_t key() const { return key_; }
  int polygonCount() const;
  float buildSeconds() const { return buildSeconds_; }

  // For the crowd: the Detour mesh and a query object on it.
  dtNavMesh* detourMesh() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }

  static constexpr unsigned short kWalkFlag = 1;

 private:
  NavMesh() = default;
  bool adopt(std::vector<unsigned char> data);
  void labelIslands();
  int islandOf(unsigned long long ref) const;
  // The polygon nearest `point` among those of `island`, searched in growing boxes.
  unsigned long long nearestOnIsland(const Vec3& point, int island, Vec3& nearest) const;

  NavMeshSettings settings_;
  std::uint64_t key_ = 0;
  float buildSeconds_ = 0;
  std::vector<unsigned char> data_;  // the Detour tile, kept for save()
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::vector<int> island_;  // connected part of the mesh, per polygon
};

}  // namespace ape
