#include "platform/web/web_probe.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"

// web/pre.js marks the page's performance timeline.
EM_JS(void, markScene, (const char* scene), {
  if (Module.markScene) Module.markScene(UTF8ToString(scene));
});

namespace ape {
namespace {

struct ProbeState {
  WebProbe::Sources sources;
  std::string lastScene;
  std::string answer;  // the text handed to the page, kept until the next question
};

ProbeState& probe() {
  static ProbeState state;
  return state;
}

// A runtime that still runs frames: once the run is over there is nothing to look at.
bool running() {
  Runtime* rt = Runtime::currentOrNull();
  return rt != nullptr && !rt->hasQuit();
}

// The answer as C text for the page (web/pre.js turns "" into null).
const char* answer(std::string text) {
  probe().answer = std::move(text);
  return probe().answer.c_str();
}

}  // namespace

void WebProbe::install(Sources sources) {
  probe().sources = std::move(sources);
}

void WebProbe::frameShown(const std::string& scene) {
  if (scene == probe().lastScene) return;
  probe().lastScene = scene;
  markScene(scene.c_str());
}

}  // namespace ape

// Called from web/pre.js with Module.ccall.
extern "C" {

// {"x", "y"}: window pixels, y down, and "width", "height" of the window, or "".
EMSCRIPTEN_KEEPALIVE const char* apetruck_probe_ui(const char* path) {
  using namespace ape;
  if (!running() || !probe().sources.tapPoint) return answer("");
  std::optional<Vec2> at = probe().sources.tapPoint(path);
  if (!at) return answer("");
  Vec2 screen = Canvas::canvasToScreen(*at);
  Vec2 size = Canvas::screenSize();
  nlohmann::json j = {{"x", screen.x}, {"y", screen.y}, {"width", size.x}, {"height", size.y}};
  return answer(j.dump());
}

// "true" while the element at the path shows (reachable or not), else "".
EMSCRIPTEN_KEEPALIVE const char* apetruck_probe_shows(const char* path) {
  using namespace ape;
  return answer(running() && UiPointer::findPath(path) != nullptr ? "true" : "");
}

// {"text"}, or "" when nothing with a label shows there.
EMSCRIPTEN_KEEPALIVE const char* apetruck_probe_text(const char* path) {
  using namespace ape;
  if (!running()) return answer("");
  GameObject* object = UiPointer::findPath(path);
  const Text* label = object != nullptr ? object->getComponentInChildren<Text>() : nullptr;
  if (label == nullptr) return answer("");
  return answer(nlohmann::json{{"text", label->text}}.dump());
}

EMSCRIPTEN_KEEPALIVE const char* apetruck_probe_state() {
  using namespace ape;
  if (!running() || !probe().sources.state) return answer("");
  return answer(probe().sources.state());
}

}  // extern "C"
