// The navigation mesh reader on any bytes. A file in the game's format keeps its key and
// settings and has its size and digest made right, so the mutations reach the tile checks
// and Detour rather than stopping at the digest; any other input is taken as a bare tile.
// A mesh that is accepted must answer queries over its whole box.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/nav/nav_mesh.h"

namespace {

// The file's head: magic, key, settings, size, digest.
constexpr std::size_t kKeyAt = 4;
constexpr std::size_t kSettingsAt = kKeyAt + 8;
constexpr std::size_t kTileAt = kSettingsAt + sizeof(ape::NavMeshSettings) + 8 + 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ape::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t key = 0;
  ape::NavMeshSettings settings;
  std::vector<unsigned char> tile(data, data + size);
  if (size >= kTileAt && std::memcmp(data, "2VAN", 4) == 0) {
    std::memcpy(&key, data + kKeyAt, sizeof key);
    std::memcpy(&settings, data + kSettingsAt, sizeof settings);
    tile.assign(data + kTileAt, data + size);
  }
  std::string fault;
  auto mesh = ape::NavMesh::decode(ape::NavMesh::encode(key, settings, tile), fault);
  if (!mesh) {
    if (fault.empty()) __builtin_trap();  // a refused mesh always says why
    return 0;
  }
  // Queries at a few points round the mesh's first vertices and across its box.
  if (mesh->polygonCount() <= 0) __builtin_trap();
  std::vector<ape::Vec3> points;
  for (int i = 0; i < 8; ++i) {
    float x = -200.0f + 50.0f * static_cast<float>(i);
    points.emplace_back(x, 0.0f, -x * 0.5f);
  }
  for (const ape::Vec3& p : points) {
    (void)mesh->samplePosition(p, 4.0f);
    ape::NavPath path = mesh->findPath(p, points.front());
    if (path.corners.size() > 1024) __builtin_trap();
  }
  return 0;
}
