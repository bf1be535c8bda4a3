#include "platform/nav/nav_tile_check.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ape {
namespace {

// Far above the town's mesh (a few thousand polygons), and inside what a polygon reference
// can name (Detour gives at least ten bits to the salt).
constexpr int kMaxPolys = 1 << 16;
constexpr int kMaxVerts = 1 << 16;  // a polygon names its corners with 16 bits
constexpr int kMaxDetailVerts = 1 << 20;
constexpr int kMaxDetailTris = 1 << 20;
// Metres from the origin: the town spans a few hundred. Squared distances between such points
// stay finite, which Detour's nearest-edge searches rely on (an infinite or NaN distance is
// never "nearer", and the search then reads through a null pointer).
constexpr float kMaxCoordinate = 1e5f;

std::uint64_t align4(std::uint64_t n) {
  return (n + 3) & ~std::uint64_t{3};
}

bool finite(const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i]) || std::abs(v[i]) > kMaxCoordinate) return false;
  }
  return true;
}

// An array of `count` records of T at `offset` in the data, copied out so that the check
// never reads through a misaligned pointer.
template <class T>
std::vector<T> records(const unsigned char* data, std::uint64_t offset, int count) {
  std::vector<T> out(static_cast<std::size_t>(count));
  if (count > 0) std::memcpy(out.data(), data + offset, sizeof(T) * out.size());
  return out;
}

std::string outOfRange(const char* what, int value, int low, int high) {
  return std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
         ".." + std::to_string(high);
}

}  // namespace

std::optional<std::string> checkNavTile(const unsigned char* data, std::size_t size) {
  dtMeshHeader h{};
  if (size < sizeof h) return "shorter than a tile header";
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
    return "not a tile of this navigation mesh version";
  }
  // The game builds one tile at the origin of the grid, without off-mesh connections.
  if (h.x != 0 || h.y != 0 || h.layer != 0) return "not the single tile the game builds";
  if (h.polyCount < 1 || h.polyCount > kMaxPolys)
    return outOfRange("polygon count", h.polyCount, 1, kMaxPolys);
  if (h.vertCount < 3 || h.vertCount > kMaxVerts)
    return outOfRange("vertex count", h.vertCount, 3, kMaxVerts);
  // Detour allots a link per polygon edge and two per portal edge.
  const int maxLinks = h.polyCount * DT_VERTS_PER_POLYGON * 3;
  if (h.maxLinkCount < 1 || h.maxLinkCount > maxLinks)
    return outOfRange("link count", h.maxLinkCount, 1, maxLinks);
  if (h.detailMeshCount != h.polyCount) return "not one detail mesh per polygon";
  if (h.detailVertCount < 0 || h.detailVertCount > kMaxDetailVerts)
    return outOfRange("detail vertex count", h.detailVertCount, 0, kMaxDetailVerts);
  if (h.detailTriCount < 1 || h.detailTriCount > kMaxDetailTris)
    return outOfRange("detail triangle count", h.detailTriCount, 1, kMaxDetailTris);
  if (h.bvNodeCount < 0 || h.bvNodeCount > 2 * h.polyCount)
    return outOfRange("bounding volume node count", h.bvNodeCount, 0, 2 * h.polyCount);
  if (h.offMeshConCount != 0) return "off-mesh connections, which the game never builds";
  if (h.offMeshBase != h.polyCount) return "off-mesh base is not the polygon count";
  if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || !(h.bmin[0] < h.bmax[0]) ||
      !(h.bmin[1] <= h.bmax[1]) || !(h.bmin[2] < h.bmax[2])) {
    return "bounds that are not a box";
  }
  if (!std::isfinite(h.bvQuantFactor) || !(h.bvQuantFactor > 0) ||
      !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
      !std::isfinite(h.walkableClimb)) {
    return "agent sizes or a quantisation factor that are not numbers";
  }
  // Bounding volume queries quantise points inside the box to 16 bits.
  for (int k = 0; k < 3; ++k) {
    if (!((h.bmax[k] - h.bmin[k]) * h.bvQuantFactor < 65535.0f))
      return "a box too large for its quantisation";
  }

  // The layout Detour lays over the data, part by part, each rounded up to four bytes.
  const std::uint64_t vertsAt = align4(sizeof(dtMeshHeader));
  const std::uint64_t polysAt = vertsAt + align4(sizeof(float) * 3 * std::uint64_t(h.vertCount));
  const std::uint64_t linksAt = polysAt + align4(sizeof(dtPoly) * std::uint64_t(h.polyCount));
  const std::uint64_t detailAt = linksAt + align4(sizeof(dtLink) * std::uint64_t(h.maxLinkCount));
  const std::uint64_t detailVertsAt =
      detailAt + align4(sizeof(dtPolyDetail) * std::uint64_t(h.detailMeshCount));
  const std::uint64_t detailTrisAt =
      detailVertsAt + align4(sizeof(float) * 3 * std::uint64_t(h.detailVertCount));
  const std::uint64_t bvAt = detailTrisAt + align4(4 * std::uint64_t(h.detailTriCount));
  const std::uint64_t end = bvAt + align4(sizeof(dtBVNode) * std::uint64_t(h.bvNodeCount));
  if (end != size) {
    return "header counts that make " + std::to_string(end) + " bytes, but the tile has " +
           std::to_string(size);
  }

  std::vector<float> verts = records<float>(data, vertsAt, 3 * h.vertCount);
  if (!finite(verts.data(), 3 * h.vertCount))
    return "a vertex that is not a number or is too far out";
  std::vector<float> detailVerts = records<float>(data, detailVertsAt, 3 * h.detailVertCount);
  if (!finite(detailVerts.data(), 3 * h.detailVertCount))
    return "a detail vertex that is not a number or is too far out";

  std::vector<dtPoly> polys = records<dtPoly>(data, polysAt, h.polyCount);
  std::vector<dtPolyDetail> details = records<dtPolyDetail>(data, detailAt, h.detailMeshCount);
  std::vector<unsigned char> tris =
      records<unsigned char>(data, detailTrisAt, 4 * h.detailTriCount);
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& p = polys[static_cast<std::size_t>(i)];
    const std::string which = "polygon " + std::to_string(i) + " ";
    if (p.getType() != DT_POLYTYPE_GROUND) return which + "is not a ground polygon";
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
      return which + "has " + std::to_string(p.vertCount) + " corners";
    for (int k = 0; k < p.vertCount; ++k) {
      if (p.verts[k] >= h.vertCount) return which + "names a vertex past the end";
      const unsigned short n = p.neis[k];
      // No neighbour, a neighbour in this tile (index + 1), or a border toward a side.
      const bool border = (n & DT_EXT_LINK) != 0;
      if (border ? (n & ~DT_EXT_LINK) > 7 : n > h.polyCount)
        return which + "names a neighbour past the end";
    }
    const dtPolyDetail& d = details[static_cast<std::size_t>(i)];
    if (std::uint64_t(d.vertBase) + d.vertCount > std::uint64_t(h.detailVertCount) ||
        std::uint64_t(d.triBase) + d.triCount > std::uint64_t(h.detailTriCount)) {
      return which + "has a detail mesh past the end";
    }
    // A detail corner is one of the polygon's, or one of its detail mesh's own vertices.
    const int corners = p.vertCount + d.vertCount;
    bool boundary = false;
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = &tris[(std::size_t(d.triBase) + std::size_t(t)) * 4];
      if (tri[0] >= corners || tri[1] >= corners || tri[2] >= corners)
        return which + "has a detail triangle naming a vertex past the end";
      for (int k = 0; k < 3; ++k)
        boundary = boundary || ((tri[3] >> (2 * k)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
    }
    // The nearest point off a polygon is searched along its detail mesh's outline edges;
    // Detour assumes there is one.
    if (!boundary) return which + "has a detail mesh without an outline";
  }
  std::vector<dtBVNode> nodes = records<dtBVNode>(data, bvAt, h.bvNodeCount);
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const int index = nodes[static_cast<std::size_t>(i)].i;
    // A leaf names its polygon; an inner node the number of nodes to skip past its subtree.
    if (index >= 0 ? index >= h.polyCount : std::int64_t{i} - index > h.bvNodeCount)
      return "bounding volume node " + std::to_string(i) + " points past the end";
  }
  return std::nullopt;
}

}  // namespace ape
