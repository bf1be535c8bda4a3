/*
 * Turns level geometry into a navigation mesh held as one Detour tile, stores that tile in a file
 * and answers point and path queries on it. A mesh comes either from build(), which runs the
 * Recast stages in order, or from decode(), which checks the bytes of a saved file; both end in
 * adopt(), which hands the tile to Detour and labels its connected parts. Queries need adopt() to
 * have succeeded, so a mesh that fails it is dropped. Path finding uses the labels to choose a
 * goal that the start can reach before it asks Detour for a route.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/regular_file.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_tile_check.h"

namespace ape {
namespace {

// "NAV2": the digest covers the key and the settings as well as the tile ("NAV1" covered the
// tile only).
constexpr std::uint32_t kFileMagic = 0x4E415632;
// The town's mesh file is about 230 KB.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
// Bounds both the polygon route and the corner list in findPath(); a route cut off here ends on a
// polygon other than the goal's, which findPath() detects.
constexpr int kMaxPathPolys = 1024;
constexpr float kSearchHeight = 2.0f;  // vertical half size of point look-ups

// Recast pairs each structure with its own free function, so the overload chosen by pointer type
// releases it correctly on every early return of build().
struct HeightfieldDeleter {
  void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
  void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
  void operator()(rcContourSet* h) const { rcFreeContourSet(h); }
  void operator()(rcPolyMesh* h) const { rcFreePolyMesh(h); }
  void operator()(rcPolyMeshDetail* h) const { rcFreePolyMeshDetail(h); }
};
template <class T>
using RcPtr = std::unique_ptr<T, HeightfieldDeleter>;

// Recast reports through a context; ours forwards its errors to the log.
class BuildContext : public rcContext {
 public:
  // The true turns logging on in the base class; without it doLog() would not be called.
  BuildContext() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) Log::warn("navigation mesh: ", msg);
  }
};

// Lends a vector to Recast and Detour as three floats. The pointer is good only while `v` lives.
const float* ptr(const Vec3& v) {
  return &v.x;
}

// The corners of triangle `i` and its (unnormalised) face normal, counter-clockwise seen
// from above giving an upward normal.
struct Triangle {
  // These point into the vertex array passed to triangle(), so that array must not grow or go away
  // while the triangle is in use.
  const float* v[3];
  float normal[3];
};
// Triangle 2 reads indices 6, 7 and 8; a vertex index of 5 then starts at float 15, since each
// vertex takes three floats.
Triangle triangle(const std::vector<float>& verts, const std::vector<int>& tris, int i) {
  Triangle t{};
  for (int k = 0; k < 3; ++k) {
    int index = tris[static_cast<std::size_t>(i * 3 + k)];
    t.v[k] = &verts[static_cast<std::size_t>(index * 3)];
  }
  float e0[3], e1[3];
  rcVsub(e0, t.v[1], t.v[0]);
  rcVsub(e1, t.v[2], t.v[0]);
  rcVcross(t.normal, e0, e1);
  return t;
}

// FNV-1a over `n` bytes, continuing from `h`.
std::uint64_t digest(const unsigned char* data, std::size_t n,
                     std::uint64_t h = 14695981039346656037ull) {
  // Each byte is mixed in before the multiply, so the result depends on the order of the bytes as
  // well as their values. Passing an earlier result as `h` chains two blocks into one digest.
  for (std::size_t i = 0; i < n; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

// The query refers to the mesh, so it goes first. data_ is a member and is destroyed after this
// body, so the tile memory outlasts the mesh that points into it. Both free functions accept null,
// which covers an adopt() that failed halfway.
NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// Each stage consumes the result of the one before, and a failing stage returns null while the
// smart pointers free what was built so far.
std::shared_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry,
                                        const NavMeshSettings& settings) {
  auto started = std::chrono::steady_clock::now();
  if (geometry.empty()) return nullptr;
  BuildContext ctx;
  const NavMeshSettings& s = settings;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Recast takes these limits in whole cells, rounded to the cautious side. With cells 0.2 high, a
  // height of 1.7 becomes 9 cells (8.5 up) and a climb of 0.5 becomes 2 (2.5 down); with cells 0.3
  // wide, a radius of 0.5 becomes 2 (1.67 up).
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region sizes are given as the side of a square in cells, while Recast wants an area: a side of
  // 8 gives 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // A distance of 0 makes Recast skip the height samples inside polygons. Both detail values are
  // in cells in the settings and in world units here.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  Bounds b = geometry.bounds();
  rcVcopy(cfg.bmin, ptr(b.min));
  rcVcopy(cfg.bmax, ptr(b.max));
  // Must follow the bounds and the cell size, as it derives the grid's width and height from them.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  const auto& verts = geometry.vertices();
  const auto& tris = geometry.indices();
  int nverts = static_cast<int>(verts.size() / 3);
  int ntris = static_cast<int>(tris.size() / 3);
  // Span tops are rounded up to whole cells from the grid's base, which would lift the
  // floor by up to a cell. Line the cells up with the main floor (the largest flat
  // walkable triangle) so agents stand on it, not above it.
  {
    float bestArea = 0, floorY = b.min.y;
    for (int i = 0; i < ntris; ++i) {
      if (!geometry.walkable()[static_cast<std::size_t>(i)]) continue;
      Triangle t = triangle(verts, tris, i);
      const float* const* v = t.v;
      // The normal's y is twice the area of a flat triangle, which is enough for a comparison.
      // Starting from 0 also leaves out triangles that face down.
      if (t.normal[1] > bestArea && std::abs(v[0][1] - v[1][1]) < 1e-4f &&
          std::abs(v[0][1] - v[2][1]) < 1e-4f) {
        bestArea = t.normal[1];
        floorY = v[0][1];
      }
    }
    // With the lowest point at -0.5, the floor at 0 and cells of 0.2, this gives ceil(2.5) + 1 = 4
    // cells, so the base moves to -0.799. The floor is then 3.995 cells up, rounds to 4 and comes
    // out at 0.001. The extra cell keeps the base below the geometry, and the millimetre stops
    // float noise from rounding an exact 4 up to 5.
    float cellsBelow = std::ceil((floorY - b.min.y) / cfg.ch) + 1.0f;
    cfg.bmin[1] = floorY - cellsBelow * cfg.ch + 1e-3f;
  }

  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return nullptr;
  }
  // Floor where walkable triangles are flat enough; blocked triangles stay solid, area 0.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
  // A unit normal's y is the cosine of the slope, so steeper means smaller: a limit of 45 degrees
  // accepts values above about 0.707.
  float thr = std::cos(cfg.walkableSlopeAngle / 180.0f * RC_PI);
  const auto& walkable = geometry.walkable();
  for (int i = 0; i < ntris; ++i) {
    if (!walkable[static_cast<std::size_t>(i)]) continue;
    Triangle t = triangle(verts, tris, i);
    // triangle() leaves the normal at its raw length, which cannot be compared with a cosine.
    rcVnormalize(t.normal);
    if (t.normal[1] > thr) areas[static_cast<std::size_t>(i)] = RC_WALKABLE_AREA;
  }
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb)) {
    return nullptr;
  }
  // The order matters. The first filter makes low steps on top of floor walkable, which can
  // include the top of a low blocked box; the next two then remove ledges and places without
  // headroom from that result. Blocked volumes are cut out later, after all three.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    return nullptr;
  }
  // The compact form now holds what the later stages need, so the larger heightfield can be
  // released early.
  solid.reset();
  // Recast sees surfaces, not solids: the ground inside a closed building would stay
  // floor. Cut every blocked volume out, from a step below its base to its top, before
  // the erosion keeps agents a radius away from it.
  for (const NavGeometry::Volume& v : geometry.volumes()) {
    // Three floats per corner, so a footprint with four corners gives 12. Fewer than 9 means there
    // is no area to cut and the volume is skipped.
    std::vector<float> poly;
    for (const Vec3& p : v.footprint)
      poly.insert(poly.end(), {p.x, v.minY, p.z});
    if (poly.size() < 9) continue;
    // The range reaches one cell above the top because span tops are rounded up; without it a flat
    // roof could remain as floor.
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(poly.size() / 3),
                         v.minY - s.agentMaxClimb, v.maxY + cfg.ch, RC_NULL_AREA, *chf);
  }
  // Shrinks the floor by the agent's radius, so the finished mesh can be walked by an agent's
  // centre point without further clearance tests.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return nullptr;
  // The region stage grows its regions from these distances, so it cannot run before this.
  if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

  RcPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    return nullptr;
  }
  RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
  RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh)) {
    return nullptr;
  }
  // Tested before the tile is created, because a failure there is logged as a mesh that is too
  // large.
  if (pmesh->npolys == 0) return nullptr;
  // Detour only walks polygons with a flag its filter includes.
  for (int i = 0; i < pmesh->npolys; ++i) {
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
  }

  // The parameters only borrow the arrays of `pmesh` and `dmesh`, so both must stay alive until
  // dtCreateNavMeshData() has packed them into the tile.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes the agent's size in world units, so these are the settings themselves and not the
  // cell counts in `cfg`.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* raw = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &raw, &size)) {
    Log::warn("navigation mesh: the mesh is too large for one tile");
    return nullptr;
  }
  // The tile moves into memory the mesh owns. Detour allocated the raw block, so dtFree() has to
  // release it.
  std::vector<unsigned char> data(raw, raw + size);
  dtFree(raw);

  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<NavMesh> out(new NavMesh());
  out->settings_ = settings;
  out->key_ = geometry.hash(settings);
  if (!out->adopt(std::move(data))) return nullptr;
  out->buildSeconds_ =
      std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count();
  return out;
}

// Meant to run once on a fresh object. After a failure the pointers stay set for the destructor to
// free, and the caller must discard the object.
bool NavMesh::adopt(std::vector<unsigned char> data) {
  data_ = std::move(data);
  mesh_ = dtAllocNavMesh();
  query_ = dtAllocNavMeshQuery();
  if (mesh_ == nullptr || query_ == nullptr) return false;
  // Detour keeps the pointer; data_ outlives the mesh and is never resized.
  if (dtStatusFailed(mesh_->init(data_.data(), static_cast<int>(data_.size()), 0))) return false;
  // The second argument caps the nodes of one search. A search that runs out still returns a route
  // to the closest polygon it found, which is why findPath() compares the last polygon with the
  // goal.
  if (dtStatusFailed(query_->init(mesh_, 4096))) return false;
  labelIslands();
  return true;
}

// Layout: magic, key, settings, tile size, digest, tile, with values as they lie in memory. The
// digest runs over the tile first and continues over the header, and decode() has to repeat that
// order. Any change to the settings struct changes the layout.
std::string NavMesh::encode(std::uint64_t key, const NavMeshSettings& settings,
                            const std::vector<unsigned char>& tile) {
  std::string bytes;
  auto put = [&bytes](const void* p, std::size_t n) {
    bytes.append(static_cast<const char*>(p), n);
  };
  const std::uint64_t size = tile.size();
  put(&kFileMagic, sizeof kFileMagic);
  put(&key, sizeof key);
  put(&settings, sizeof settings);
  put(&size, sizeof size);
  // The digest covers everything before it and the tile after it.
  std::uint64_t check = digest(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                               digest(tile.data(), tile.size()));
  put(&check, sizeof check);
  put(tile.data(), tile.size());
  return bytes;
}

std::shared_ptr<NavMesh> NavMesh::decode(const std::string& bytes, std::string& fault) {
  std::uint32_t magic = 0;
  std::uint64_t key = 0, size = 0, check = 0;
  NavMeshSettings settings;
  constexpr std::size_t kHead = sizeof magic + sizeof key + sizeof settings + sizeof size;
  // This minimum also keeps the subtraction in the size test below from wrapping round.
  if (bytes.size() < kHead + sizeof check) {
    fault = "is too short for a navigation mesh";
    return nullptr;
  }
  const char* at = bytes.data();
  auto take = [&at](void* p, std::size_t n) {
    std::memcpy(p, at, n);
    at += n;
  };
  take(&magic, sizeof magic);
  take(&key, sizeof key);
  take(&settings, sizeof settings);
  take(&size, sizeof size);
  take(&check, sizeof check);
  if (magic != kFileMagic) {
    fault = "is not a navigation mesh of this version";
    return nullptr;
  }
  if (size != bytes.size() - kHead - sizeof check) {
    fault = "declares " + std::to_string(size) + " bytes of mesh but holds " +
            std::to_string(bytes.size() - kHead - sizeof check);
    return nullptr;
  }
  // The five reads above have moved `at` past the header and the digest, to the first byte of the
  // tile.
  const auto* tile = reinterpret_cast<const unsigned char*>(at);
  // A torn or edited file is rebuilt rather than handed to Detour, which trusts its input.
  if (digest(reinterpret_cast<const unsigned char*>(bytes.data()), kHead, digest(tile, size)) !=
      check) {
    fault = "does not match its digest (torn or edited)";
    return nullptr;
  }
  // The settings are the build's, which keep every value positive and finite; the slope is
  // an angle from the horizontal.
  const float* values = &settings.cellSize;
  // Walks the settings as an array, which holds only while the struct consists of floats alone
  // with cellSize first.
  for (std::size_t i = 0; i < sizeof settings / sizeof(float); ++i) {
    if (!std::isfinite(values[i]) || values[i] < 0 || values[i] > 1000) {
      fault = "has a settings value out of range";
      return nullptr;
    }
  }
  // Zero passes the loop above but is no valid cell size, and a slope limit of 90 degrees would no
  // longer tell floor from wall.
  if (!(settings.cellSize > 0) || !(settings.cellHeight > 0) || settings.agentMaxSlope >= 90) {
    fault = "has a settings value out of range";
    return nullptr;
  }
  // A crafted file can carry a right digest; the tile itself is checked before Detour.
  if (auto why = checkNavTile(tile, static_cast<std::size_t>(size))) {
    fault = "is not a usable mesh: " + *why;
    return nullptr;
  }
  std::shared_ptr<NavMesh> out(new NavMesh());
  out->settings_ = settings;
  out->key_ = key;
  // The tile is copied, so the mesh does not depend on `bytes` after the return. buildSeconds_
  // stays 0 for a mesh that was read.
  if (!out->adopt(std::vector<unsigned char>(tile, tile + size))) {
    fault = "is not a usable mesh";
    return nullptr;
  }
  return out;
}

std::shared_ptr<NavMesh> NavMesh::read(const std::filesystem::path& file, std::string& fault) {
  fault.clear();
  std::string bytes;
  if (auto f = RegularFile::read(file, kMaxFileBytes, bytes)) {
    // A missing file leaves `fault` empty, so a caller can tell an absent cache from a damaged
    // one.
    if (f->kind != FileFault::Kind::Missing) fault = f->reason;
    return nullptr;
  }
  return decode(bytes, fault);
}

std::shared_ptr<NavMesh> NavMesh::load(const std::filesystem::path& file, std::uint64_t expectedKey,
                                       const NavMeshSettings& expectedSettings,
                                       std::string& fault) {
  std::shared_ptr<NavMesh> mesh = read(file, fault);
  if (!mesh) return nullptr;
  if (mesh->key_ != expectedKey) {
    fault = "was built from other geometry";
    return nullptr;
  }
  // Compares bytes, not values, so the settings must match exactly as encode() wrote them.
  if (std::memcmp(&mesh->settings_, &expectedSettings, sizeof expectedSettings) != 0) {
    fault = "was built with other settings";
    return nullptr;
  }
  return mesh;
}

bool NavMesh::save(const std::filesystem::path& file) const {
  std::error_code ec;
  // An error here is not tested on its own; without the folder, opening the part file fails and
  // save() returns false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Written next to the target and renamed, so a reader never sees half a file. The cache
  // folder is shared by every game running at once, so each writer has its own part file.
  std::filesystem::path temp = file;
  temp += ".part-" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string bytes = encode(key_, settings_, data_);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a full disk shows in the stream's state before the rename
    // puts the file in place.
    out.close();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  return !ec;
}

int NavMesh::polygonCount() const {
  // The const pointer selects the public getTile(); Detour keeps the non-const overload private.
  const dtNavMesh* m = mesh_;
  const dtMeshTile* tile = m->getTile(0);
  return tile != nullptr && tile->header != nullptr ? tile->header->polyCount : 0;
}

std::optional<Vec3> NavMesh::samplePosition(const Vec3& point, float maxDistance) const {
  dtQueryFilter filter;
  filter.setIncludeFlags(kWalkFlag);
  float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  Vec3 nearest(0.0f);
  if (dtStatusFailed(query_->findNearestPoly(ptr(point), extents, &filter, &ref, &nearest.x)) ||
      ref == 0) {
    return std::nullopt;
  }
  // Detour picks polygons that touch the search box, but the nearest point on one may lie outside
  // it. The limit is the distance to a corner of the box, the square root of 3 times its half
  // size: 3 gives about 5.2.
  if (glm::length(nearest - point) > maxDistance * 1.7321f) return std::nullopt;
  return nearest;
}

// Flood fill over the polygon links. With polygons 0 and 1 linked and 2 alone, the labels become
// 0, 0 and 1.
void NavMesh::labelIslands() {
  const dtNavMesh* m = mesh_;
  const dtMeshTile* tile = m->getTile(0);
  int count = tile != nullptr && tile->header != nullptr ? tile->header->polyCount : 0;
  island_.assign(static_cast<std::size_t>(count), -1);
  dtPolyRef base = m->getPolyRefBase(tile);
  std::vector<int> stack;
  int next = 0;
  for (int start = 0; start < count; ++start) {
    if (island_[static_cast<std::size_t>(start)] >= 0) continue;
    // Labelled when pushed, not when popped, so no polygon enters the stack twice.
    island_[static_cast<std::size_t>(start)] = next;
    stack.push_back(start);
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      const dtPoly& poly = tile->polys[i];
      for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        dtPolyRef ref = tile->links[k].ref;
        if (ref == 0) continue;
        // References within one tile differ only in the polygon index, so subtracting the tile's
        // base leaves that index.
        int j = static_cast<int>(ref - base);
        if (j < 0 || j >= count || island_[static_cast<std::size_t>(j)] >= 0) continue;
        island_[static_cast<std::size_t>(j)] = next;
        stack.push_back(j);
      }
    }
    ++next;
  }
}

// The plain integer type keeps Detour's headers out of nav_mesh.h. The result is -1 for an index
// without a label, which matches no island.
int NavMesh::islandOf(unsigned long long ref) const {
  unsigned int salt = 0, tileIndex = 0, poly = 0;
  mesh_->decodePolyId(static_cast<dtPolyRef>(ref), salt, tileIndex, poly);
  return poly < island_.size() ? island_[poly] : -1;
}

unsigned long long NavMesh::nearestOnIsland(const Vec3& point, int island, Vec3& nearest) const {
  dtQueryFilter filter;
  filter.setIncludeFlags(kWalkFlag);
  constexpr int kMax = 256;
  dtPolyRef polys[kMax];
  // The half size doubles from 2 to 256. A hit 2.5 away found with the box of 2 is not accepted
  // yet, as something nearer may lie just outside that box; the box of 4 settles it. `nearest`
  // means something only when a polygon is returned.
  for (float half = 2.0f; half <= 256.0f; half *= 2.0f) {
    float ext[3] = {half, std::max(half, 4.0f), half};
    int count = 0;
    query_->queryPolygons(ptr(point), ext, &filter, polys, &count, kMax);
    dtPolyRef best = 0;
    float bestDist = 1e30f;
    for (int i = 0; i < count; ++i) {
      if (islandOf(polys[i]) != island) continue;
      Vec3 c(0.0f);
      if (dtStatusFailed(query_->closestPointOnPoly(polys[i], ptr(point), &c.x, nullptr))) continue;
      float d = glm::length(c - point);
      if (d < bestDist) {
        bestDist = d;
        best = polys[i];
        nearest = c;
      }
    }
    // A hit nearer than the box's half size cannot be beaten by a larger box.
    if (best != 0 && (bestDist <= half || count == kMax)) return best;
  }
  return 0;
}

NavPath NavMesh::findPath(const Vec3& from, const Vec3& to) const {
  NavPath path;
  dtQueryFilter filter;
  filter.setIncludeFlags(kWalkFlag);
  float near[3] = {2.0f, kSearchHeight, 2.0f};
  dtPolyRef startRef = 0;
  Vec3 start(0.0f), end(0.0f);
  query_->findNearestPoly(ptr(from), near, &filter, &startRef, &start.x);
  // No polygon within 2 units of the start on each axis: the path stays without corners and
  // incomplete.
  if (startRef == 0) return path;
  // The goal, or the point nearest to it on the part of the mesh the start is on.
  dtPolyRef endRef = nearestOnIsland(to, islandOf(startRef), end);
  if (endRef == 0) return path;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int count = 0;
  dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys.data(),
                                     &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return path;
  Vec3 goal = end;
  // The search stopped short of the goal polygon, so the goal moves to the closest point on the
  // last polygon reached. Otherwise the corners would lead off the route.
  if (polys[static_cast<std::size_t>(count - 1)] != endRef) {
    query_->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], &end.x, &goal.x,
                               nullptr);
  }
  std::vector<float> corners(kMaxPathPolys * 3);
  int ncorners = 0;
  // Pulls the polygon route tight into the few points where the direction changes, including both
  // ends.
  query_->findStraightPath(&start.x, &goal.x, polys.data(), count, corners.data(), nullptr, nullptr,
                           &ncorners, kMaxPathPolys);
  for (int i = 0; i < ncorners; ++i) {
    std::size_t k = static_cast<std::size_t>(i * 3);
    path.corners.emplace_back(corners[k], corners[k + 1], corners[k + 2]);
  }
  // Height is left out, so a target above or below the floor can still count as reached. With
  // cells of 0.3 the end may miss by 0.6; a target 3 inside a building ends at its wall and is
  // reported as incomplete.
  Vec2 miss(goal.x - to.x, goal.z - to.z);
  path.complete = polys[static_cast<std::size_t>(count - 1)] == endRef &&
                  glm::length(miss) <= settings_.cellSize * 2.0f;
  return path;
}

}  // namespace ape
