/*
 * Forwards each call to whichever runtime is current at that moment, so registered scenes and load
 * requests belong to that runtime and nothing is kept here.
 */
#include "platform/core/scenes.h"

#include "platform/core/runtime.h"

namespace ape {

int Scenes::add(std::string name, Builder builder) {
  return Runtime::current().addScene(std::move(name), std::move(builder));
}
void Scenes::load(std::string_view name) {
  Runtime::current().requestLoad(name);
}
void Scenes::load(int index) {
  Runtime::current().requestLoad(index);
}
SceneInfo Scenes::active() {
  return Runtime::current().activeScene();
}
int Scenes::count() {
  return Runtime::current().sceneCount();
}

}  // namespace ape
