/*
 * Keeps one ordered list of scenes, each a name paired with its builder function. Registration
 * wraps each builder in a closure that runs the shared work, the builder and then that scene's
 * extras. The name listing walks the same list, so both follow one order.
 */
#include "scenes/scene_table.h"

#include "platform/core/scenes.h"
#include "platform/ui/ui_transition.h"
#include "scenes/fixture_scene.h"
#include "scenes/gameplay_scene.h"
#include "scenes/main_menu_scene.h"
#include "scenes/sandbox_scene.h"
#include "scenes/splash_scene.h"
#include "scenes/theme.h"

namespace ape {
namespace {

struct SceneEntry {
  const char* name;
  std::function<void(const SceneTableOptions&)> build;
};

// One line per scene, in build-index order.
const std::vector<SceneEntry>& table() {
  static const std::vector<SceneEntry> entries = {
      {"Splash", [](const SceneTableOptions&) { buildSplashScene(); }},
      {"MainMenu", [](const SceneTableOptions&) { buildMainMenuScene(); }},
      {"GamePlay", [](const SceneTableOptions&) { buildGamePlayScene(); }},
      {"Fixture", [](const SceneTableOptions&) { buildFixtureScene(); }},
      {"Sandbox", [](const SceneTableOptions& o) { buildSandboxScene(o.vehicle); }},
  };
  return entries;
}

}  // namespace

void registerScenes(const SceneTableOptions& options) {
  // Every scene load fades in from black for the theme's transition time.
  UiTransition::setSeconds(Theme::current().transitionSeconds());
  for (const SceneEntry& entry : table()) {
    std::string name = entry.name;
    // The closure owns copies of the name, builder and options, so it stays valid after the
    // caller's options are gone.
    Scenes::add(name, [name, build = entry.build, options] {
      if (options.beforeEach) options.beforeEach();
      build(options);
      // A scene without extras is normal; the second test skips an empty function, which would
      // throw if called.
      if (auto it = options.extras.find(name); it != options.extras.end() && it->second) {
        it->second();
      }
    });
  }
}

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  for (const SceneEntry& entry : table())
    names.emplace_back(entry.name);
  return names;
}

}  // namespace ape
