// Crashes of every vehicle of data/vehicles.json into a wall in the real physics world: the
// body dents where it hit, the crash sound plays louder for a harder hit, the camera shakes
// for a moment and sparks fly from the point of impact.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/particle_simulation.h"
#include "tests/vehicle/handling_drive.h"
#include "vehicle/camera_shake.h"
#include "vehicle/vehicle_damage.h"

namespace ape::test {
namespace {

// One vehicle driven into the wall at z = 200 at `speed` (speed units), with a camera that
// can shake.
struct WallHit {
  Drive d;
  VehicleDamage* damage = nullptr;
  CameraShake* shake = nullptr;
  std::vector<std::vector<Vec3>> before;
  bool stopped = false;
  int shakenFrames = 0;  // frames drawn with the camera moved off its place
  float largestShake = 0;
  std::size_t mostSparks = 0;  // sparks in the air at once

  WallHit(int vehicle, float speed) : d(vehicle, Drive::Extra::Wall) {
    d.world.build([&] {
      GameObject* camera = GameObject::create("Camera", nullptr);
      camera->transform().setPosition({0, 5, -10});
      camera->addComponent<Camera>();
      shake = &camera->addComponent<CameraShake>();
    });
    damage = d.truck.root->getComponent<VehicleDamage>();
    for (const Ref<MeshFilter>& f : damage->meshfilters)
      before.push_back(f->mesh()->vertices);
    if (!d.driveUpTo(speed)) return;
    // Held at that speed until the wall stops it.
    for (int i = 0; i < 20 * 60 && d.vc->speed > 1; ++i) {
      d.cruise(speed);
      float off = math::magnitude(shake->offset());
      shakenFrames += off > 0.005f ? 1 : 0;
      largestShake = std::max(largestShake, off);
      mostSparks = std::max(mostSparks, sparks());
    }
    stopped = d.vc->speed <= 1 && d.position().z > 190;
  }
  // Vertices moved more than 5 cm, and how many of them lie in the front half of the body.
  std::pair<int, int> dented() const {
    int moved = 0, front = 0;
    for (std::size_t m = 0; m < before.size(); ++m) {
      const std::vector<Vec3>& now = damage->meshfilters[m]->mesh()->vertices;
      for (std::size_t i = 0; i < now.size(); ++i) {
        if (math::distance(before[m][i], now[i]) <= 0.05f) continue;
        ++moved;
        front += before[m][i].z > 0 ? 1 : 0;
      }
    }
    return {moved, front};
  }
  std::size_t sparks() {
    std::size_t n = 0;
    ParticleSimulation::of(d.world.runtime()).forEachStream([&](const auto& s) {
      if (s.emitter.get() == damage->sparks.get()) n += s.alive.size();
    });
    return n;
  }
};

struct Crash : ::testing::TestWithParam<int> {
  std::string name() const { return vehicles()[static_cast<std::size_t>(GetParam())].name; }
};

TEST_P(Crash, AWallHitDentsTheFrontSoundsByItsForceShakesTheCameraAndThrowsSparks) {
  float volumes[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    WallHit hit(GetParam(), k == 0 ? 40.0f : 100.0f);
    ASSERT_TRUE(hit.stopped) << name() << " the wall stopped it";
    auto [moved, front] = hit.dented();
    // A dent a player sees: dozens of vertices of the painted panels, all at the front.
    EXPECT_GT(moved, 20) << name();
    EXPECT_EQ(front, moved) << name();
    AudioSource* sound = hit.damage->crashSound.get();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isPlaying()) << name();
    volumes[k] = sound->volume;
    EXPECT_GT(hit.mostSparks, 5u) << name();
    EXPECT_GT(hit.largestShake, 0.03f) << name();
    // A short shake: it is over well within a second of the impact.
    for (int i = 0; i < 40; ++i)
      hit.d.world.frame();
    EXPECT_FALSE(hit.shake->isShaking()) << name();
    EXPECT_EQ(math::magnitude(hit.shake->offset()), 0.0f) << name();
  }
  EXPECT_GT(volumes[0], 0.2f) << name() << " a hit at 40 is heard";
  EXPECT_GT(volumes[1], volumes[0] + 0.2f) << name() << " louder at 100";
}

INSTANTIATE_TEST_SUITE_P(EveryVehicle, Crash, ::testing::Range(0, vehicleCount()),
                         [](const auto& info) { return "vehicle" + std::to_string(info.param); });

}  // namespace
}  // namespace ape::test
