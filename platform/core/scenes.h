#pragma once
// Scenes: registered by name with a builder that creates their objects; the build
// index is the order of registration. Loads happen at the end of the frame.

#include <functional>
#include <string>
#include <string_view>

namespace ape {

struct SceneInfo {
  std::string name;
  int index = -1;  // -1 before any scene has loaded
};

class Scenes {
 public:
  using Builder = std::function<void()>;

  // Registers a scene and returns its build index.
  static int add(std::string name, Builder builder);
  // Requests a load at the end of this frame; an unknown scene is logged and ignored.
  // Loading the active scene again reloads it.
  static void load(std::string_view name);
  static void load(int index);
  static SceneInfo active();
  static int count();
};

}  // namespace ape
