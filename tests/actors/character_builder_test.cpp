// Characters built from the data file: every look builds, its vertices follow real bones,
// the kinds differ in build, and a bad file falls back to built-in characters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "actors/character_builder.h"
#include "actors/level_actor_settings.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "tests/support/test_world.h"

namespace ape {
namespace {

// Runs the whole data file through the builder. The group sizes are lower bounds, so looks can be
// added to the file without changing this test.
TEST(CharacterBuilderTest, EveryLookBuildsAnAnimatedSkinnedFigure) {
  test::TestWorld world;
  CharacterBuilder builder(CharacterLooks::load(APETRUCK_CHARACTERS_FILE));
  ASSERT_GE(builder.looks().looksOf("civilian").size(), 3u);
  ASSERT_GE(builder.looks().looksOf("soldier").size(), 1u);
  ASSERT_GE(builder.looks().looksOf("ape").size(), 1u);
  for (const CharacterLook& look : builder.looks().looks()) {
    SCOPED_TRACE(look.name);
    GameObject* o = nullptr;
    world.build([&] { o = builder.build(look.name); });
    auto* r = o->getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(r, nullptr);
    const SkinnedMesh& m = *r->mesh;
    EXPECT_EQ(m.vertices.size(), m.boneIndices.size());
    // Allowed bone indices are 0 to 10, matching the 11 matrices expected after a frame; an index
    // of 11 would point past the last one.
    for (const auto& b : m.boneIndices)
      EXPECT_LT(b[0], 11);
    Bounds bounds = m.bounds();
    EXPECT_NEAR(bounds.min.y, 0.0f, 0.05f);  // stands on its feet
    world.frame();
    EXPECT_EQ(r->boneMatrices().size(), 11u);
  }
}

TEST(CharacterBuilderTest, ApesHaveLongArmsAndShortLegsForTheirHeight) {
  CharacterLooks looks = CharacterLooks::load(APETRUCK_CHARACTERS_FILE);
  const CharacterKind& ape = looks.kind("ape");
  const CharacterKind& human = looks.kind("civilian");
  EXPECT_GT(ape.armLength / ape.legLength, 1.3f);
  EXPECT_LT(human.armLength / human.legLength, 1.0f);
  EXPECT_GT(ape.hunch, human.hunch + 10);
}

TEST(CharacterBuilderTest, ABadFileFallsBackAndAnUnknownLookStandsIn) {
  auto file = std::filesystem::temp_directory_path() / "apetruck-bad-characters.json";
  {
    // The inner scope closes the stream, which flushes the text to disk before load opens the
    // file.
    std::ofstream out(file);
    out << "{\"kinds\": {\"ape\": {\"height\": 99}}, \"looks\": [{\"name\": \"x\"}]}";
  }
  CharacterLooks looks = CharacterLooks::load(file);
  std::filesystem::remove(file);
  EXPECT_FLOAT_EQ(looks.kind("ape").height, 3.0f);  // clamped
  EXPECT_NE(looks.find("ape"), nullptr);            // the look without a kind is skipped
  // With no file at all, the three built-in looks are what remains.
  EXPECT_EQ(CharacterLooks::load("/nonexistent/characters.json").looks().size(), 3u);
  test::TestWorld world;
  CharacterBuilder builder(looks);
  GameObject* o = nullptr;
  // No look has this name, yet build must return a figure: the next line dereferences it without a
  // null check.
  world.build([&] { o = builder.build("nobody"); });
  EXPECT_NE(o->getComponent<Animator>(), nullptr);
}

// The level characters' settings: the shipped file's soldiers stay long enough in a ring for
// it to count; bad values are clamped or skipped, and a missing file keeps the defaults.
TEST(LevelActorSettingsTest, TheShippedFileLetsARingCountAndBadValuesFallBack) {
  // The level settings sit in the same directory as the characters file, so one macro locates
  // both.
  std::filesystem::path shipped =
      std::filesystem::path(APETRUCK_CHARACTERS_FILE).parent_path() / "characters_level.json";
  LevelActorSettings s = LevelActorSettings::load(shipped);
  EXPECT_GT(s.soldiers.dwell, 2.0f) << "a ring counts a stay of more than 2 s";
  EXPECT_GE(s.civilians.looks.size(), 3u);
  CharacterLooks looks = CharacterLooks::load(APETRUCK_CHARACTERS_FILE);
  // A cross-check between two files: each look named in the settings must exist in the characters
  // file.
  for (const std::string& look : s.civilians.looks)
    EXPECT_NE(looks.find(look), nullptr) << look;
  for (const std::string& look : s.soldiers.looks)
    EXPECT_NE(looks.find(look), nullptr) << look;

  std::filesystem::path file =
      std::filesystem::temp_directory_path() / "apetruck_characters_level_test.json";
  {
    std::ofstream out(file);
    // Each value meets its own rule: the word "fast" is no number and leaves the default, -3 is
    // raised to 0, the list holding a 4 ends up equal to the default list, a dwell of 1.5 is
    // raised above 2, and 1e9 is cut to 5.
    out << R"({"civilians": {"walkSpeed": "fast", "pause": -3, "looks": ["civilian_red", 4]},
               "soldiers": {"dwell": 1.5, "walkSpeed": 1e9}})";
  }
  LevelActorSettings bad = LevelActorSettings::load(file);
  std::filesystem::remove(file);
  LevelActorSettings defaults;
  EXPECT_FLOAT_EQ(bad.civilians.walkSpeed, defaults.civilians.walkSpeed);
  EXPECT_FLOAT_EQ(bad.civilians.pause, 0.0f);
  EXPECT_EQ(bad.civilians.looks, defaults.civilians.looks);
  EXPECT_GT(bad.soldiers.dwell, 2.0f) << "raised so the ring still counts";
  EXPECT_FLOAT_EQ(bad.soldiers.walkSpeed, 5.0f);
  EXPECT_FLOAT_EQ(LevelActorSettings::load("/nonexistent/characters_level.json").soldiers.dwell,
                  defaults.soldiers.dwell);
}

}  // namespace
}  // namespace ape
