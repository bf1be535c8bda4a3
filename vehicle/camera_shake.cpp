#include "vehicle/camera_shake.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"
#include "platform/core/subsystem.h"

namespace ape {
namespace {

// Adds every live shake's offset after the frame's LateUpdates (so it lands on the camera
// wherever the camera scripts put it) and takes it off before the next frame's game code.
class ShakeStep : public Subsystem {
 public:
  static ShakeStep& of(Runtime& runtime) {
    ShakeStep& step = runtime.state<ShakeStep>();
    if (step.runtime_ == nullptr) {
      step.runtime_ = &runtime;
      runtime.addSubsystem(&step);
    }
    return step;
  }
  ~ShakeStep() override {
    if (runtime_ != nullptr) runtime_->removeSubsystem(this);
  }

  void add(CameraShake& shake) {
    std::erase_if(shakes_, [&](const Ref<CameraShake>& s) { return !s || s.get() == &shake; });
    shakes_.emplace_back(&shake);
  }
  void beginFrame() override {
    for (const Ref<CameraShake>& s : shakes_)
      if (s) s->takeOffsetBack();
  }
  void lateFrame() override {
    float dt = runtime_->time().deltaTime;
    for (const Ref<CameraShake>& s : shakes_)
      if (s && s->isActiveAndEnabled()) s->applyOffset(dt);
  }

 private:
  Runtime* runtime_ = nullptr;
  std::vector<Ref<CameraShake>> shakes_;
};

}  // namespace

void CameraShake::Shake(float metres, float seconds) {
  if (!(metres > 0.0f) || !(seconds > 0.0f)) return;
  float now = left_ > 0.0f ? amplitude_ * left_ / duration_ : 0.0f;
  if (metres <= now) return;
  amplitude_ = metres;
  duration_ = seconds;
  left_ = seconds;
  phase_ = 0.0f;
}

void CameraShake::OnEnable() {
  ShakeStep::of(Runtime::current()).add(*this);
}

void CameraShake::OnDisable() {
  takeOffsetBack();
  left_ = 0.0f;
}

void CameraShake::applyOffset(float dt) {
  offset_ = Vec3(0.0f);
  if (left_ <= 0.0f) return;
  left_ = std::max(0.0f, left_ - dt);
  phase_ += dt;
  if (left_ <= 0.0f) return;
  // Sums of sines at unrelated frequencies: an irregular jolt, the same in every run,
  // that eases out linearly with the time left.
  float a = amplitude_ * left_ / duration_;
  float t = phase_;
  float side = 0.6f * std::sin(t * 71.0f) + 0.4f * std::sin(t * 113.0f + 1.3f);
  float lift = 0.6f * std::sin(t * 89.0f + 0.7f) + 0.4f * std::sin(t * 131.0f + 2.1f);
  Transform& camera = transform();
  offset_ = (camera.right() * side + camera.up() * lift) * a;
  camera.setPosition(camera.position() + offset_);
  applied_ = true;
  appliedStamp_ = camera.changeStamp();
}

void CameraShake::takeOffsetBack() {
  if (!applied_) return;
  applied_ = false;
  Transform& camera = transform();
  // A camera placed anew since the offset was added is where its scripts want it.
  if (camera.changeStamp() == appliedStamp_) camera.setPosition(camera.position() - offset_);
}

}  // namespace ape
