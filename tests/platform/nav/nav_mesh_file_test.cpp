// The navigation mesh file: hostile files are refused before Detour sees them (Detour trusts
// every count and index in a tile), a bad cache file is rebuilt and a bad shipped one reported.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/collider.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

using Tile = std::vector<unsigned char>;

// Offsets of the tile header's fields (a run of 32-bit values from the start of the tile).
enum HeaderField : std::size_t {
  kPolyCount = 24,
  kVertCount = 28,
  kMaxLinkCount = 32,
  kDetailMeshCount = 36,
  kDetailVertCount = 40,
  kDetailTriCount = 44,
  kBvNodeCount = 48,
  kOffMeshConCount = 52,
  kOffMeshBase = 56,
  kBmaxX = 84,
  kBvQuantFactor = 96,
};
constexpr std::size_t kHeaderBytes = 100;
constexpr std::size_t kVertBytes = 12;
constexpr std::size_t kBvNodeBytes = 16;  // six 16-bit bounds and an index

std::int32_t get(const Tile& t, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, t.data() + at, 4);
  return v;
}
void set(Tile& t, std::size_t at, std::int32_t v) {
  std::memcpy(t.data() + at, &v, 4);
}
void setFloat(Tile& t, std::size_t at, float v) {
  std::memcpy(t.data() + at, &v, 4);
}
std::size_t polysAt(const Tile& t) {
  return kHeaderBytes + kVertBytes * static_cast<std::size_t>(get(t, kVertCount));
}

std::shared_ptr<NavMesh> builtMesh() {
  NavGeometry g;
  g.addBox(Vec3(0, -0.5f, 0), Vec3(40, 1, 40), true);
  g.addBox(Vec3(0, 2, 0), Vec3(4, 4, 4), false);
  return NavMesh::build(g);
}

std::filesystem::path scratch(const std::string& name) {
  auto dir =
      std::filesystem::temp_directory_path() / ("apetruck-navfile-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One count or index changed, the digest made right again: every case must be refused with a
// fault, never reach Detour (the header counts used to corrupt the heap in addTile).
TEST(NavMeshFile, CraftedTilesWithARightDigestAreRefused) {
  auto mesh = builtMesh();
  ASSERT_TRUE(mesh);
  const Tile sound = mesh->tile();
  struct Case {
    const char* what;
    std::function<void(Tile&)> edit;
  };
  auto bump = [](std::size_t at, std::int32_t by) {
    return [at, by](Tile& t) { set(t, at, get(t, at) + by); };
  };
  auto poke = [](std::size_t at, std::int32_t v) { return [at, v](Tile& t) { set(t, at, v); }; };
  const Case cases[] = {
      {"more links than the data holds", bump(kMaxLinkCount, 1000)},
      {"no links at all", poke(kMaxLinkCount, 0)},
      {"a huge link count", poke(kMaxLinkCount, 0x7fffffff)},
      {"more vertices", bump(kVertCount, 1)},
      {"a negative vertex count", poke(kVertCount, -5)},
      {"more polygons", bump(kPolyCount, 1)},
      {"no polygons", poke(kPolyCount, 0)},
      {"fewer detail meshes", bump(kDetailMeshCount, -1)},
      {"more detail vertices", bump(kDetailVertCount, 100)},
      {"more detail triangles", bump(kDetailTriCount, 100)},
      {"more bounding volume nodes", bump(kBvNodeCount, 1)},
      {"a negative node count", poke(kBvNodeCount, -1)},
      {"an off-mesh connection", poke(kOffMeshConCount, 1)},
      {"a moved off-mesh base", bump(kOffMeshBase, 1)},
      {"a flat box", [](Tile& t) { set(t, kBmaxX, get(t, 72)); }},
      {"a NaN quantisation", [](Tile& t) { setFloat(t, kBvQuantFactor, NAN); }},
      {"a NaN vertex", [](Tile& t) { setFloat(t, kHeaderBytes, NAN); }},
      {"a vertex far out", [](Tile& t) { setFloat(t, kHeaderBytes, 1e30f); }},
      {"detail meshes without an outline",
       [](Tile& t) {
         // The detail triangles' edge flags (each triangle's fourth byte) all cleared.
         const std::size_t trisAt =
             t.size() - 4 * get(t, kDetailTriCount) - kBvNodeBytes * get(t, kBvNodeCount);
         for (int i = 0; i < get(t, kDetailTriCount); ++i)
           t[trisAt + 4 * static_cast<std::size_t>(i) + 3] = 0;
       }},
      {"a corner past the vertices",
       [](Tile& t) {
         std::uint16_t v = 0xffff;
         std::memcpy(t.data() + polysAt(t) + 4, &v, 2);
       }},
      {"a neighbour past the polygons",
       [](Tile& t) {
         std::uint16_t v = static_cast<std::uint16_t>(get(t, kPolyCount) + 5);
         std::memcpy(t.data() + polysAt(t) + 16, &v, 2);
       }},
      {"a polygon of nine corners", [](Tile& t) { t[polysAt(t) + 30] = 9; }},
      {"an off-mesh polygon", [](Tile& t) { t[polysAt(t) + 31] |= 0x40; }},
      {"one byte short", [](Tile& t) { t.pop_back(); }},
      {"four bytes over", [](Tile& t) { t.insert(t.end(), 4, 0); }},
      {"a wrong tile magic", poke(0, 0x12345678)},
      {"shorter than a header", [](Tile& t) { t.resize(40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tile tile = sound;
    c.edit(tile);
    std::string fault;
    auto read = NavMesh::decode(NavMesh::encode(mesh->key(), mesh->settings(), tile), fault);
    EXPECT_FALSE(read);
    EXPECT_NE(fault, "");
  }
  // The untouched tile reads back and answers queries.
  std::string fault;
  auto again = NavMesh::decode(NavMesh::encode(mesh->key(), mesh->settings(), sound), fault);
  ASSERT_TRUE(again) << fault;
  EXPECT_EQ(again->polygonCount(), mesh->polygonCount());
  EXPECT_TRUE(again->samplePosition(Vec3(10, 0, 10), 0.3f).has_value());
}

// The rest of the file: its digest now covers the settings block, the key and the size, and
// the settings must be the caller's.
TEST(NavMeshFile, EveryPartOfTheFileIsChecked) {
  auto mesh = builtMesh();
  ASSERT_TRUE(mesh);
  const std::string good = NavMesh::encode(mesh->key(), mesh->settings(), mesh->tile());
  const std::size_t settingsAt = 4 + 8;
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    const char* fault;
  };
  const Case cases[] = {
      {"a settings value changed", [&](std::string& f) { f[settingsAt + 1] ^= 1; }, "digest"},
      {"the key changed", [](std::string& f) { f[4] ^= 1; }, "digest"},
      {"a tile byte changed", [](std::string& f) { f[f.size() - 3] ^= 1; }, "digest"},
      {"cut short", [](std::string& f) { f.resize(f.size() - 10); }, "declares"},
      {"the old format", [](std::string& f) { f[0] = '1'; }, "version"},
      {"empty", [](std::string& f) { f.clear(); }, "too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.edit(bytes);
    std::string fault;
    EXPECT_FALSE(NavMesh::decode(bytes, fault));
    EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
  }

  // Sound files that do not fit the caller: other settings, another key, settings no build
  // would use even with a right digest.
  const auto file = scratch("mesh.bin");
  writeFile(file, good);
  std::string fault;
  EXPECT_TRUE(NavMesh::load(file, mesh->key(), mesh->settings(), fault)) << fault;
  NavMeshSettings other = mesh->settings();
  other.agentRadius += 0.1f;
  EXPECT_FALSE(NavMesh::load(file, mesh->key(), other, fault));
  EXPECT_NE(fault.find("other settings"), std::string::npos) << fault;
  EXPECT_FALSE(NavMesh::load(file, mesh->key() + 1, mesh->settings(), fault));
  EXPECT_NE(fault.find("other geometry"), std::string::npos) << fault;
  NavMeshSettings nan = mesh->settings();
  nan.cellSize = NAN;
  EXPECT_FALSE(NavMesh::decode(NavMesh::encode(mesh->key(), nan, mesh->tile()), fault));
  EXPECT_NE(fault.find("settings"), std::string::npos) << fault;

  // Not a file: a folder, a pipe (which used to block the game) and a device.
  const auto folder = scratch("folder.bin");
  std::filesystem::create_directories(folder);
  const auto fifo = scratch("fifo.bin");
  ::mkfifo(fifo.c_str(), 0600);
  for (const std::filesystem::path& p : {folder, fifo, std::filesystem::path("/dev/zero")}) {
    SCOPED_TRACE(p.string());
    EXPECT_FALSE(NavMesh::read(p, fault));
    EXPECT_NE(fault.find("not a"), std::string::npos) << fault;
  }
  EXPECT_FALSE(NavMesh::read(scratch("missing.bin"), fault));
  EXPECT_EQ(fault, "") << "a missing file is no fault";
  std::filesystem::remove_all(file.parent_path());
}

GameObject* staticBox(const char* name, const Vec3& centre, const Vec3& size) {
  GameObject* o = GameObject::create(name);
  o->transform().setPosition(centre);
  o->addComponent<BoxCollider>(size);
  return o;
}

// A crafted file in the cache is replaced by a build; one among the shipped files is
// reported, and the scene still gets its mesh.
TEST(NavMeshFile, ACraftedCacheFileIsRebuiltAndAShippedOneReported) {
  const auto cache = scratch("cache");
  const auto shipped = scratch("shipped");
  auto load = [&](bool withShipped) {
    test::TestWorld world;
    world.build([&] {
      staticBox("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
      staticBox("Block", Vec3(0, 2, 0), Vec3(4, 4, 4));
      auto& s = GameObject::create("Navigation")->addComponent<NavMeshSurface>();
      if (withShipped) {
        s.shippedFolder = shipped;
      } else {
        s.cacheFolder = cache;
      }
    });
    EXPECT_NE(NavWorld::current().mesh(), nullptr);
    return findObjectOfType<NavMeshSurface>()->loadedFromCache();
  };
  std::filesystem::remove_all(cache);
  EXPECT_FALSE(load(false));
  ASSERT_TRUE(load(false));
  std::filesystem::path file = std::filesystem::directory_iterator(cache)->path();
  std::string fault;
  auto mesh = NavMesh::read(file, fault);
  ASSERT_TRUE(mesh) << fault;
  Tile tile = mesh->tile();
  set(tile, kMaxLinkCount, get(tile, kMaxLinkCount) + 1000);
  const std::string crafted = NavMesh::encode(mesh->key(), mesh->settings(), tile);
  writeFile(file, crafted);
  {
    LogCapture log;
    EXPECT_FALSE(load(false));
    EXPECT_TRUE(log.contains("building afresh")) << log.text();
  }
  EXPECT_TRUE(load(false)) << "the rebuilt mesh was cached";

  std::filesystem::create_directories(shipped);
  writeFile(shipped / file.filename(), crafted);
  LogCapture log;
  EXPECT_FALSE(load(true));
  EXPECT_TRUE(log.contains("the shipped")) << log.text();
  EXPECT_TRUE(log.contains("link count")) << log.text();
  std::filesystem::remove_all(cache.parent_path());
}

}  // namespace
}  // namespace ape
