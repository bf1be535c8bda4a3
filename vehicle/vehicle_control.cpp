/*
 * Drives a four-wheeled vehicle by writing motor torque, brake torque, friction and steer angle to
 * wheel colliders that Awake builds from the wheel models. FixedUpdate runs inputs, gearbox and
 * lights, then a first pass over the wheels, the engine, a second pass and the sound. The first
 * pass gathers wheel rates and lets nitro choose curTorque; the engine turns both into gear
 * torque, which the second pass applies, so the order matters. The passes share slip, slip2,
 * wantedRPM and accel as fields, and the collision handlers write slip2 on the other vehicle. Many
 * values ease by a fixed fraction per step, so their pace depends on the physics rate.
 */
#include "vehicle/vehicle_control.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace ape {

Ref<VehicleControl> VehicleControl::instance;

namespace {

using math::lerp;
using math::toward;

// A brake torque that keeps an idle or neutral vehicle from rolling forever.
constexpr float kRollingBrake = 1000.0f;
// Brake torque of driven wheels above the speed limit of their gear.
constexpr float kLimiterBrake = 2000.0f;
// Down force per airborne wheel, newtons.
constexpr float kAirborneForce = 5000.0f;
// The grip-loss divisor used when slip + slip2 is exactly 0 (only on the very first step
// with the hand brake held): the value the rolling grip model settles at when parked.
constexpr float kRestingGripLoss = 0.01f;

// Leaves a source that is already playing alone, so calling this every step does not restart its
// clip.
void play(AudioSource* a) {
  if (a != nullptr && !a->isPlaying()) a->play();
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------

void VehicleControl::Awake() {
  if (!instance) instance = this;
  // NeutralGear starts true and the automatic paths of ShiftUp and ShiftDown leave it alone, so
  // without this line an automatic would stay in neutral and get no drive torque.
  if (carSetting.automaticGear) NeutralGear = false;
  myRigidbody = getComponent<Rigidbody>();

  const ConnectWheel& cw = carWheels.wheels;
  // The slot order is a contract: firstWheelPass and wheelEffects take index 2 and above as the
  // back wheels.
  wheels[0] = SetWheelComponent(cw.frontRight, carSetting.maxSteerAngle, cw.frontWheelDrive, 0);
  wheels[1] = SetWheelComponent(cw.frontLeft, carSetting.maxSteerAngle, cw.frontWheelDrive, 0);
  wheels[2] = SetWheelComponent(cw.backRight, 0, cw.backWheelDrive, 0);
  wheels[3] = SetWheelComponent(cw.backLeft, 0, cw.backWheelDrive, 0);

  if (Transform* s = carSetting.carSteer.get()) steerCurAngle = s->localEulerAngles();

  const WheelSetting& ws = carWheels.setting;
  for (WheelComponent& w : wheels) {
    WheelCollider* c = w.collider.get();
    if (c == nullptr) continue;
    c->suspensionDistance = ws.Distance;
    c->suspensionSpring.spring = carSetting.springs;
    c->suspensionSpring.damper = carSetting.dampers;
    c->radius = ws.Radius;
    c->mass = ws.Weight;
    // The stiffness and forward curve set here are rewritten for each wheel in every step, but the
    // sideways asymptote is set only here.
    c->forwardFriction.extremumSlip = 2;
    c->forwardFriction.asymptoteSlip = 20;
    c->forwardFriction.asymptoteValue = 5000;
    c->forwardFriction.stiffness = carSetting.stiffness;
    c->sidewaysFriction.asymptoteSlip = 2;
    c->sidewaysFriction.asymptoteValue = 7500;
    c->sidewaysFriction.stiffness = carSetting.stiffness;
  }
}

WheelComponent VehicleControl::SetWheelComponent(Ref<Transform> wheel, float maxSteer, bool drive,
                                                 float /*pos_y*/) {
  WheelComponent result;
  result.wheel = wheel;
  result.maxSteer = maxSteer;
  result.drive = drive;
  Transform* model = wheel.get();
  if (model == nullptr) return result;  // a missing wheel model gets no collider

  GameObject* holder = GameObject::create(model->name() + "WheelCollider", &gameObject());
  // The collider sits where the model is but takes the body's rotation, so a model authored with
  // its own rotation does not tilt the wheel's axes.
  holder->transform().setPositionAndRotation(model->position(), transform().rotation());
  result.collider = &holder->addComponent<WheelCollider>();
  result.startPos = holder->transform().localPosition();
  result.pos_y = result.startPos.y;
  return result;
}

// --- gears ----------------------------------------------------------------------------

void VehicleControl::ShiftUp() {
  float t = Time::timeSinceLevelLoad();
  if (t < shiftDelay) return;
  // Also refuses an empty gear list, where the limit is -1, and a list holding only reverse, where
  // it is 0.
  if (currentGear >= static_cast<int>(carSetting.gears.size()) - 1) return;
  if (AudioSource* s = carSounds.switchGear.get()) s->play();
  // In a manual box, reverse and neutral share currentGear 0 and only NeutralGear tells them
  // apart. From reverse, two calls are needed to reach gear 1.
  if (!carSetting.automaticGear && currentGear == 0) {
    if (!NeutralGear) {
      NeutralGear = true;  // R to N
    } else {
      NeutralGear = false;  // N to 1
      currentGear = 1;
    }
  } else {
    currentGear++;
  }
  shiftTime = 1.5f;
  // An upshift blocks shifts in both directions for a second, while ShiftDown blocks them for only
  // 0.1. The automatic gearbox may therefore ask on every step and be refused until the time has
  // passed.
  shiftDelay = t + 1.0f;
}

void VehicleControl::ShiftDown() {
  float t = Time::timeSinceLevelLoad();
  if (t < shiftDelay) return;
  if (currentGear < 1 && !NeutralGear) return;
  if (AudioSource* s = carSounds.switchGear.get()) s->play();
  if (carSetting.automaticGear) {
    currentGear--;
  } else if (currentGear == 0) {
    NeutralGear = false;  // N to R
  } else if (currentGear == 1) {
    if (!NeutralGear) {
      NeutralGear = true;  // 1 to N
      // Neutral must carry index 0, or the next ShiftUp would take its ordinary branch and go to
      // gear 2 with NeutralGear still set.
      currentGear = 0;
    }
  } else {
    currentGear--;
  }
  shiftTime = 2.0f;
  shiftDelay = t + 0.1f;
}

float VehicleControl::gearRatio() const {
  const auto& g = carSetting.gears;
  if (g.empty()) return 0.0f;
  return g[static_cast<std::size_t>(std::clamp(currentGear, 0, static_cast<int>(g.size()) - 1))];
}

float VehicleControl::gripStiffness() const {
  // Both losses add up in the divisor. Rolling with slip 1.5 gives stiffness / 1.5; vehicle
  // contact that sets slip2 to 5 makes it stiffness / 6.5.
  float loss = slip + slip2;
  if (loss == 0.0f) loss = kRestingGripLoss;
  return carSetting.stiffness / loss;
}

// --- contacts -------------------------------------------------------------------------

void VehicleControl::OnCollisionEnter(Collision& collision) {
  auto* other = collision.root().getComponent<VehicleControl>();
  if (other == nullptr) return;
  // The grip loss goes to the other vehicle, not this one. An impact at 4 sets 4, one at 25 is
  // capped at 10, and the other vehicle's own FixedUpdate wears it down.
  other->slip2 = math::clamp(math::magnitude(collision.relativeVelocity), 0.0f, 10.0f);
  if (Rigidbody* rb = myRigidbody.get()) {
    Vec3 w = rb->angularVelocity();
    // Pitch and roll are reversed and halved while yaw is only halved: (2, 4, -2) becomes (-1, 2,
    // 1).
    rb->setAngularVelocity(Vec3(-0.5f * w.x, 0.5f * w.y, -0.5f * w.z));
    Vec3 v = rb->velocity();
    rb->setVelocity(Vec3(v.x, 0.5f * v.y, v.z));
  }
}

void VehicleControl::OnCollisionStay(Collision& collision) {
  // Lasting contact replaces the impact value with 5. That is above the 2 at which secondWheelPass
  // switches to slow steering, so steering stays slow for a while after the vehicles part.
  if (auto* other = collision.root().getComponent<VehicleControl>()) other->slip2 = 5.0f;
}

// --- the physics step -----------------------------------------------------------------

void VehicleControl::FixedUpdate() {
  Rigidbody* rb = myRigidbody.get();
  if (rb == nullptr) return;
  const float dt = Time::fixedDeltaTime();

  // 1-4: speed, a hard impact costs grip, contact grip loss decays, centre of mass.
  speed = math::magnitude(rb->velocity()) * 2.7f;
  // Losing more than 10 speed units within one step counts as an impact: from 60 to 40 sets slip
  // to 4. Since lastSpeed starts at -10, the first step cannot trigger it.
  if (speed < lastSpeed - 10 && slip < 10) slip = lastSpeed / 15;
  lastSpeed = speed;
  if (slip2 != 0) slip2 = toward(slip2, 0, 0.1f);
  rb->setCenterOfMass(carSetting.shiftCentre);

  // 5-7: inputs and the steering-wheel model.
  readInputs();
  // Needed for touch control, where readInputs sets accel without looking at the driven axles.
  if (!carWheels.wheels.frontWheelDrive && !carWheels.wheels.backWheelDrive) accel = 0;
  if (Transform* s = carSetting.carSteer.get()) {
    s->setLocalEulerAngles(steerCurAngle + Vec3(0, 0, steer * -120.0f));
  }

  // 8: automatic gearbox; 9: reversing flips the pedal in gear 0.
  if (carSetting.automaticGear) automaticGearbox();
  // Backward latches near standstill and holds until a forward gear is engaged, so reversing
  // continues once the speed passes 1.
  if (speed < 1) Backward = true;
  if (currentGear != 0) {
    Backward = false;
  } else if (Backward && !carSetting.gears.empty() && speed < carSetting.gears[0] * -10.0f) {
    // A back pedal in reverse becomes positive throttle here, so the wheel passes drive instead of
    // braking. With gears[0] at -3 this holds below speed 30; above that the pedal brakes. It must
    // follow automaticGearbox, which reads the raw sign and would otherwise shift up. The flip
    // does not build up, because readInputs sets accel anew each step.
    accel = -accel;
  }

  // 10-11: lights and the governor.
  updateLights();
  // Eases towards 5500 x accel: at full throttle from 0 it gives 550, then 1045. Wheels turning
  // faster than this get no motor torque.
  wantedRPM = 5500.0f * accel * 0.1f + wantedRPM * 0.9f;

  // 12: brakes, grip, nitro and the wheel models.
  float rateSum = 0;
  int driven = 0;
  // Must run before the engine step, which needs rateSum, driven and the curTorque that nitro
  // sets, and before secondWheelPass, which may overwrite the brake torque set here.
  firstWheelPass(dt, rateSum, driven);

  // 13: engine.
  if (driven >= 2) rateSum /= static_cast<float>(driven);
  motorRPM = motorRPM * 0.95f + std::abs(rateSum * gearRatio()) * 0.05f;
  // Dropping to 5200 instead of holding 5500 makes the engine speed bounce at its limit.
  if (motorRPM > 5500.0f) motorRPM = 5200.0f;
  float gearTorque = 0;
  if (!efficiencyTable.empty() && efficiencyTableStep > 0) {
    int band = static_cast<int>(motorRPM / efficiencyTableStep);
    // With the default table, 2000 RPM falls in band 8 with factor 1.0 and 5200 in band 20 with
    // factor 0.1. Exactly 5500 would be band 22, one past the end, hence the clamp.
    band = std::clamp(band, 0, static_cast<int>(efficiencyTable.size()) - 1);
    gearTorque = curTorque * gearRatio() * efficiencyTable[static_cast<std::size_t>(band)];
  }

  // 14-15: drive torque, steering, engine sound.
  secondWheelPass(gearTorque);
  engineSound();
}

void VehicleControl::readInputs() {
  if (!activeControl) {
    steer = 0;
    accel = 0;
    brake = false;
    shift = false;
  } else if (controlMode == ControlMode::touch) {
    // The forward pedal wins when both are pressed. In this mode brake and shift keep the values
    // set from outside.
    accel = accelFwd != 0 ? accelFwd : accelBack;
    steer = toward(steer, steerAmount, 0.07f);
  } else {
    brake = false;
    accel = 0;
    shift = false;
    if (carWheels.wheels.frontWheelDrive || carWheels.wheels.backWheelDrive) {
      steer = toward(steer, Input::getAxis("Horizontal"), 0.2f);
      accel = Input::getAxis("Vertical");
      brake = Input::getButton("Jump");
      shift = Input::getKey(KeyCode::LeftShift) || Input::getKey(KeyCode::RightShift);
    }
  }
}

void VehicleControl::automaticGearbox() {
  // The first two branches swap between gear 1 and reverse only below speed 5. Faster than that, a
  // back pedal in gear 1 changes no gear and acts as a brake.
  if (currentGear == 1 && accel < 0) {
    if (speed < 5) ShiftDown();
  } else if (currentGear == 0 && accel > 0) {
    if (speed < 5) ShiftUp();
  } else if (motorRPM > carSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
    ShiftUp();
  } else if (motorRPM < carSetting.shiftDownRPM && currentGear >= 2) {
    // Requiring gear 2 or higher keeps low engine speed alone from dropping the vehicle into
    // reverse.
    ShiftDown();
  }
}

void VehicleControl::updateLights() {
  bool braking = brake || accel < 0 || speed < 1;
  for (const Ref<Light>& l : carLights.brakeLights) {
    if (Light* light = l.get()) {
      light->intensity = toward(light->intensity, braking ? 8.0f : 0.0f, 0.5f);
      // The light stays enabled until its fade reaches 0; disabling it with the pedal would cut
      // the fade short.
      light->setEnabled(light->intensity != 0);
    }
  }
  bool reversing = speed > 2 && currentGear == 0;
  for (const Ref<Light>& l : carLights.reverseLights) {
    if (Light* light = l.get()) {
      light->intensity = toward(light->intensity, reversing ? 8.0f : 0.0f, 0.5f);
      light->setEnabled(light->intensity != 0);
    }
  }
}

void VehicleControl::firstWheelPass(float dt, float& rateSum, int& driven) {
  // The body does not move during the pass: its matrices are built once for the four wheels.
  const Transform& body = transform();
  BodyFrame frame;
  frame.toWorld = body.localToWorldMatrix();
  frame.toLocal = glm::inverse(frame.toWorld);
  frame.up = body.up();
  frame.scaleX = body.localScale().x != 0 ? body.localScale().x : 1.0f;
  for (int i = 0; i < 4; ++i) {
    WheelComponent& w = wheels[static_cast<std::size_t>(i)];
    WheelCollider* c = w.collider.get();
    if (c == nullptr) continue;
    const bool back = i >= 2;

    if (w.drive) {
      // In neutral, or with the hand brake held in gear 0 or 1, the pedal stands in for the wheel
      // rate, so the engine can rev without the wheels turning.
      if (NeutralGear) {
        rateSum += carSetting.idleRPM * accel;
      } else if (brake && currentGear <= 1) {
        rateSum += accel * carSetting.idleRPM;
      } else {
        rateSum += c->rpm();
      }
      driven++;
    }

    if (!brake && accel >= 0) {
      c->brakeTorque = (accel == 0 || NeutralGear) ? kRollingBrake : 0.0f;
      // Above speed 100 the target is 1 when driving straight and 2 at full steering, so hard
      // turns cost grip. The shared slip is eased once per wheel, up to four times a step.
      float target = speed <= 0 ? 0.01f : speed <= 100 ? 1.5f : std::abs(steer) + 1;
      slip = lerp(slip, target, 0.02f);
      w_rotate = w.rotation;
    } else if (accel < 0 || (brake && back)) {
      // A negative accel brakes all four wheels. The hand brake alone reaches only the back ones;
      // the front wheels then match neither branch and keep their previous brake torque.
      if (brake && accel > 0) {
        slip = lerp(slip, 5, accel * 0.01f);  // power slide
      } else if (speed > 1) {
        slip = lerp(slip, 1, 0.002f);
      } else {
        slip = lerp(slip, 1, 0.02f);
      }
      // Clearing the governor makes secondWheelPass cut the motor torque of any driven wheel that
      // is still turning.
      wantedRPM = 0;
      c->brakeTorque = carSetting.brakePower;
      w.rotation = w_rotate;  // a braked wheel's model stops spinning
    }

    float stiffness = gripStiffness();
    c->forwardFriction.extremumSlip = 2;
    c->forwardFriction.asymptoteSlip = 20;
    c->forwardFriction.asymptoteValue = 5000;
    c->forwardFriction.stiffness = stiffness;
    c->sidewaysFriction.stiffness = stiffness;
    c->sidewaysFriction.extremumSlip = std::abs(steer) + 0.2f;

    // Called once per wheel, so with four colliders the charge, volume and flame rates move four
    // times per step.
    nitro(dt);

    // Wheel model spin and steer.
    w.rotation = math::repeat(w.rotation + dt * c->rpm() * 360.0f / 60.0f, 360.0f);
    // The steer angle read here was set by secondWheelPass in the previous step.
    w.rotation2 = lerp(w.rotation2, c->steerAngle, 0.1f);
    if (Transform* model = w.wheel.get()) showWheel(i, *model);

    WheelHit hit;
    bool grounded = c->getGroundHit(hit);
    if (grounded && carParticles.brakeParticlePerfab) wheelEffects(i, hit, dt);
    wheelHeight(i, *c, grounded, hit, frame);
  }
}

void VehicleControl::showWheel(int i, Transform& model) {
  const WheelComponent& w = wheels[static_cast<std::size_t>(i)];
  ShownWheel& shown = shownWheels_[static_cast<std::size_t>(i)];
  // Compared bit for bit: the same two angles build the same quaternion, so a model that
  // still holds it needs nothing.
  auto spin = std::bit_cast<std::uint32_t>(w.rotation);
  auto steer = std::bit_cast<std::uint32_t>(w.rotation2);
  if (shown.valid && spin == shown.spinBits && steer == shown.steerBits &&
      model.localRotation() == shown.rotation) {
    return;
  }
  shown.valid = true;
  shown.spinBits = spin;
  shown.steerBits = steer;
  model.setLocalRotation(math::fromEuler(w.rotation, w.rotation2, 0));
  // Keeps what the model reports rather than what was passed in, so the equality test still works
  // if the transform stores it slightly differently, and a rotation set by other code is noticed.
  shown.rotation = model.localRotation();
}

void VehicleControl::nitro(float dt) {
  ParticleEmitter* flames[2] = {carParticles.shiftParticle1.get(),
                                carParticles.shiftParticle2.get()};
  AudioSource* sound = carSounds.nitro.get();
  if (shift && currentGear >= 2 && speed > 50 && shifmotor && std::abs(steer) < 0.2f) {
    // Running empty locks nitro out, and the branch below unlocks it only when the charge is above
    // 20. Without that gap, a held button would make it flicker on and off near 0.
    if (powerShift == 0) shifmotor = false;
    powerShift = toward(powerShift, 0, dt * 10);
    if (sound != nullptr) {
      sound->volume = lerp(sound->volume, 1, dt * 10);
      play(sound);
    }
    curTorque = powerShift > 0 ? carSetting.shiftPower : carSetting.carPower;
    for (ParticleEmitter* e : flames) {
      if (e != nullptr) e->rate = lerp(e->rate, powerShift > 0 ? 50.0f : 0.0f, dt * 10);
    }
  } else {
    if (powerShift > 20) shifmotor = true;
    if (sound != nullptr) {
      sound->volume = toward(sound->volume, 0, dt * 2);
      if (sound->volume == 0) sound->stop();
    }
    powerShift = toward(powerShift, 100, dt * 5);
    curTorque = carSetting.carPower;
    for (ParticleEmitter* e : flames) {
      if (e != nullptr) e->rate = lerp(e->rate, 0, dt * 10);
    }
  }
}

void VehicleControl::wheelEffects(int i, const WheelHit& hit, float dt) {
  auto slot = static_cast<std::size_t>(i);
  Transform* model = wheels[slot].wheel.get();
  // The effect object is made on the wheel's first ground contact and then reused for later ones.
  if (!Particle[slot] && model != nullptr) {
    GameObject* fx = instantiate(*carParticles.brakeParticlePerfab, model->position(),
                                 Quat(1, 0, 0, 0), &gameObject());
    fx->setName("WheelParticle");
    auto& a = fx->addComponent<AudioSource>();
    a.maxDistance = 50;
    a.spatialBlend = 1;
    a.dopplerLevel = 5;
    a.rolloffMode = AudioRolloffMode::Custom;
    Particle[slot] = fx;
  }
  ParticleParts parts = particleParts(i);
  ParticleEmitter* e = parts.emitter;
  AudioSource* a = parts.sound;
  if (e == nullptr || a == nullptr) return;

  bool rollingDust = false;
  const std::string* groundTag =
      hit.collider != nullptr ? &hit.collider->gameObject().tag() : nullptr;
  for (const HitGround& g : carSetting.hitGround) {
    // The search does not stop at a match, so if two entries share a tag the later one decides.
    if (groundTag == nullptr || g.tag != *groundTag) continue;
    rollingDust = g.grounded;
    if ((brake || std::abs(hit.sidewaysSlip) > 0.5f) && speed > 1) {
      a->clip = g.brakeSound;
    } else if (a->clip != g.groundSound && !a->isPlaying()) {
      a->clip = g.groundSound;
    }
    e->startColor = g.brakeColor;
  }

  // Returns before the skid code, which would otherwise switch the dust off again on a wheel that
  // is not sliding.
  if (rollingDust && speed > 5 && !brake) {
    e->emitting = true;
    a->volume = 0.5f;
    play(a);
    return;
  }
  bool skid = brake || std::abs(hit.sidewaysSlip) > 0.6f;
  if (skid && speed > 1) {
    // A front wheel skidding without a back pedal is left as it was: its effect is neither started
    // nor faded.
    if (accel < 0 || i >= 2) {
      play(a);
      e->emitting = true;
      a->volume = 10;
    }
  } else {
    e->emitting = false;
    a->volume = lerp(a->volume, 0, dt * 10);
  }
}

VehicleControl::ParticleParts VehicleControl::particleParts(int i) {
  auto slot = static_cast<std::size_t>(i);
  GameObject* fx = Particle[slot].get();
  if (fx == nullptr) return {};
  // Looked up again only when the effect object or one of its parts changed.
  ParticleCache& cache = particleCache_[slot];
  if (cache.object.get() != fx || !cache.emitter || !cache.sound) {
    cache.object = fx;
    cache.emitter = fx->getComponent<ParticleEmitter>();
    cache.sound = fx->getComponent<AudioSource>();
  }
  return {cache.emitter.get(), cache.sound.get()};
}

void VehicleControl::wheelHeight(int i, WheelCollider& c, bool grounded, const WheelHit& hit,
                                 const BodyFrame& body) {
  auto slot = static_cast<std::size_t>(i);
  WheelComponent& w = wheels[slot];
  Transform* model = w.wheel.get();
  if (!grounded) {
    if (ParticleEmitter* e = particleParts(i).emitter) e->emitting = false;
    if (Rigidbody* rb = myRigidbody.get()) rb->AddForce(Vec3(0, -kAirborneForce, 0));
  }
  if (model == nullptr) return;
  // A model right under the body is placed through the body's matrices; one further down
  // goes through its own parents.
  const bool onBody = model->parent() == &transform();
  Vec3 at = onBody ? Vec3(body.toWorld * Vec4(model->localPosition(), 1.0f)) : model->position();
  Vec3 local = Vec3(body.toLocal * Vec4(at, 1.0f));
  if (grounded) {
    float d = glm::dot(at - hit.point, body.up) / body.scaleX;
    // Puts the wheel centre one radius above the contact point. With local.y 0.1, d 0.5 and radius
    // 0.4 the result is 0. The upper bound is the starting height, so the wheel cannot rise into
    // the body.
    local.y = math::clamp(local.y - (d - c.radius), -10.0f, w.pos_y);
  } else {
    // Without ground the wheel hangs at the full suspension travel below its start.
    local.y = w.startPos.y - carWheels.setting.Distance;
  }
  Vec3 placed = Vec3(body.toWorld * Vec4(local, 1.0f));
  if (onBody) {
    model->setLocalPosition(Vec3(body.toLocal * Vec4(placed, 1.0f)));
  } else {
    model->setPosition(placed);
  }
}

void VehicleControl::secondWheelPass(float gearTorque) {
  for (WheelComponent& w : wheels) {
    WheelCollider* c = w.collider.get();
    if (c == nullptr) continue;
    if (w.drive) {
      if (std::abs(c->rpm()) > std::abs(wantedRPM)) {
        c->motorTorque = 0;
      } else if (!brake && accel != 0 && !NeutralGear) {
        bool forwardOk = speed < carSetting.LimitForwardSpeed && currentGear > 0;
        bool backwardOk = speed < carSetting.LimitBackwardSpeed && currentGear == 0;
        if (forwardOk || backwardOk) {
          // Torque builds up over steps: a steady gearTorque of 100 gives 100, 190, 271 and
          // approaches 1000, ten times the input.
          c->motorTorque = gearTorque + 0.9f * c->motorTorque;
        } else {
          c->motorTorque = 0;
          // Replaces the zero brake torque from firstWheelPass, which sets it again next step, so
          // the limiter must be reapplied while it is needed.
          c->brakeTorque = kLimiterBrake;
        }
      } else {
        c->motorTorque = 0;
      }
    }
    float target = steer * w.maxSteer;
    if (brake || slip2 > 2) {
      c->steerAngle = lerp(c->steerAngle, target, 0.02f);
    } else {
      // Steering narrows with speed: with a maximum of 25 degrees, speed 100 divides by 4 and full
      // steering gives 6.25 degrees. Up to speed 25 the full angle is available.
      float limit = math::clamp(speed / carSetting.maxSteerAngle, 1.0f, carSetting.maxSteerAngle);
      c->steerAngle = target / limit;
    }
  }
}

void VehicleControl::engineSound() {
  const CarSetting& s = carSetting;
  // Gives 1.2 at idleRPM and 2.2 at shiftUpRPM. The two settings must differ, since their
  // difference is the divisor.
  Pitch = math::clamp(1.2f + (motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM), 1.0f, 10.0f);
  shiftTime = toward(shiftTime, 0, 0.1f);
  AudioSource* idle = carSounds.IdleEngine.get();
  AudioSource* low = carSounds.LowEngine.get();
  AudioSource* high = carSounds.HighEngine.get();
  auto fade = [](AudioSource* a, float to, float t) {
    if (a != nullptr) a->volume = lerp(a->volume, to, t);
  };
  // The exact comparison works because the clamp returns its lower bound itself.
  if (Pitch == 1.0f) {
    fade(idle, 1, 0.1f);
    fade(low, 0.5f, 0.1f);
    fade(high, 0, 0.1f);
    return;
  }
  fade(idle, 1.8f - Pitch, 0.1f);
  // The high sound needs rising pitch or throttle, and also waits until shiftTime has run down
  // after a gear change.
  if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
    fade(low, 0, 0.2f);
    fade(high, 1, 0.1f);
  } else {
    fade(low, 0.5f, 0.1f);
    fade(high, 0, 0.2f);
  }
  if (high != nullptr) high->pitch = Pitch;
  if (low != nullptr) low->pitch = Pitch;
  PitchDelay = Pitch;
}

}  // namespace ape
