#pragma once
// The scene table: every scene of the game by name, with the builder that creates it.
// The build index of a scene is its place in the table.
//
//   registerScenes(options)   registers every scene of the table with the runtime
//   sceneNames()              the names, in table order (for messages and --help)
//
// The app passes what only it has: work to run before each scene is built (its
// long-lived services) and extra objects for a named scene (the fixture's autopilot).

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ape {

struct SceneTableOptions {
  int vehicle = 0;                   // vehicle of the sandbox scene (--vehicle)
  std::function<void()> beforeEach;  // runs first in every scene's builder
  // Extra objects added at the end of the named scene's builder.
  std::map<std::string, std::function<void()>> extras;
};

void registerScenes(const SceneTableOptions& options);
std::vector<std::string> sceneNames();

}  // namespace ape
