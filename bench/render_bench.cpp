// The game layer's per-frame cost for a scene of 16k objects (mostly static meshes), without
// a GL context: the runtime's frame plus what the render and interface passes do on the CPU
// before any drawing (find the camera, the lights, the meshes, the particles, the canvases).
#include <benchmark/benchmark.h>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"

namespace ape {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `count` objects: a camera, a sun, four point lights, sixteen particle emitters, a canvas
// with twenty widgets, and static boxes on a grid for the rest.
void buildScene(int count) {
  Runtime::BuildScope scope;
  GameObject* cam = GameObject::create("camera");
  cam->addComponent<Camera>();
  cam->transform().setPosition({0, 10, -20});
  GameObject::create("sun")->addComponent<Light>();
  int made = 2;
  for (int i = 0; i < 4; ++i, ++made) {
    GameObject* o = GameObject::create("lamp");
    o->addComponent<Light>().type = Light::Type::Point;
    o->transform().setPosition({static_cast<float>(i) * 5.0f, 2, 0});
  }
  for (int i = 0; i < 16; ++i, ++made) {
    GameObject* o = GameObject::create("dust");
    o->addComponent<ParticleEmitter>();
    o->transform().setPosition({static_cast<float>(i), 0, 5});
  }
  GameObject* canvas = GameObject::create("HUD");
  canvas->addComponent<Canvas>();
  ++made;
  for (int i = 0; i < 20; ++i, ++made) {
    GameObject* w = GameObject::create("widget", canvas);
    w->addComponent<RectTransform>();
    if (i % 2 == 0) {
      w->addComponent<Image>();
    } else {
      w->addComponent<Text>().text = "42";
    }
  }
  MeshRef box = Mesh::box({1, 1, 1});
  MaterialRef grey = makeMaterial("grey", Color{0.5f, 0.5f, 0.5f, 1});
  for (int i = 0; made < count; ++i, ++made) {
    GameObject* o = GameObject::create("static");
    o->addComponent<MeshFilter>(box);
    o->addComponent<MeshRenderer>().material = grey;
    o->transform().setPosition(
        {static_cast<float>(i % 128) * 2.0f, 0, static_cast<float>(i / 128) * 2.0f});
  }
}

// The passes as they were: every frame each one scans the whole scene for its type.
std::size_t scanLikeBefore() {
  std::size_t seen = 0;
  Camera* best = nullptr;
  for (Camera* c : findObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled() && (best == nullptr || c->depth > best->depth)) best = c;
  }
  for (Light* l : findObjectsOfType<Light>())
    seen += l->isActiveAndEnabled() ? 1 : 0;
  for (MeshRenderer* r : findObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    if (auto* f = r->getComponent<MeshFilter>(); f != nullptr && f->sharedMesh) {
      Mat4 model = r->transform().localToWorldMatrix();
      seen += model[3][0] > -1e9f ? 1 : 0;
    }
  }
  for (ParticleEmitter* e : findObjectsOfType<ParticleEmitter>())
    seen += e->isActiveAndEnabled() ? 1 : 0;
  for (Canvas* c : findObjectsOfType<Canvas>())  // the interface pass
    seen += c->isActiveAndEnabled() ? 1 : 0;
  for (Canvas* c : findObjectsOfType<Canvas>())  // the pointer, for one press
    seen += c->isActiveAndEnabled() ? 1 : 0;
  return seen + (best != nullptr ? 1 : 0);
}

void BM_FrameOnly(benchmark::State& state) {
  Runtime rt;
  buildScene(static_cast<int>(state.range(0)));
  for (auto _ : state)
    rt.frame(kFrame);
}
BENCHMARK(BM_FrameOnly)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithScans(benchmark::State& state) {
  Runtime rt;
  buildScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    rt.frame(kFrame);
    benchmark::DoNotOptimize(scanLikeBefore());
  }
}
BENCHMARK(BM_FrameWithScans)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// The passes now: the camera, lights, meshes (culled, sorted nearest first, world poses
// reused while unchanged), the particles' own step inside the frame, the canvases for the
// interface pass and a pointer hit test, all from the live lists.
void BM_FrameWithLists(benchmark::State& state) {
  Runtime rt;
  buildScene(static_cast<int>(state.range(0)));
  DrawList list;
  for (auto _ : state) {
    rt.frame(kFrame);
    list.build(rt, 16.0f / 9.0f);
    benchmark::DoNotOptimize(Canvas::inDrawOrder().size());
    benchmark::DoNotOptimize(UiPointer::hit({960, 540}));
  }
  state.counters["drawn"] = static_cast<double>(list.size());
}
BENCHMARK(BM_FrameWithLists)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

// The same with the camera turned away from the meshes: what the passes cost for objects
// that are live but not drawn (each one is still checked against the view).
void BM_FrameWithListsNothingInView(benchmark::State& state) {
  Runtime rt;
  buildScene(static_cast<int>(state.range(0)));
  GameObject::find("camera")->transform().setEulerAngles({0, 180, 0});
  DrawList list;
  for (auto _ : state) {
    rt.frame(kFrame);
    list.build(rt, 16.0f / 9.0f);
    benchmark::DoNotOptimize(Canvas::inDrawOrder().size());
    benchmark::DoNotOptimize(UiPointer::hit({960, 540}));
  }
  state.counters["drawn"] = static_cast<double>(list.size());
}
BENCHMARK(BM_FrameWithListsNothingInView)->Arg(16000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ape
