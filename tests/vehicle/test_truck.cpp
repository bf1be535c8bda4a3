/*
 * Builds the truck that the scenario tests drive and hands back a small record of plain pointers
 * into the world. The parts are made first, the controller is added last and its fields are then
 * filled in from them. This order works only inside a build scope, where the controller wakes
 * after the fields are set. The game objects stay with the world, so the record is cheap to copy
 * but must not be used after the world is gone.
 */
#include "tests/vehicle/test_truck.h"

#include "platform/audio/audio_clip.h"
#include "platform/physics/collider.h"

namespace ape::test {

TestTruck TestTruck::create(const Vec3& position, float yaw, bool automatic) {
  TestTruck t;
  t.root = GameObject::create("Truck");
  t.root->setTag("Player");
  t.root->transform().setPositionAndRotation(position, math::fromEuler(0, yaw, 0));
  t.root->addComponent<BoxCollider>(Vec3(2.0f, 1.0f, 4.4f));
  t.body = &t.root->addComponent<Rigidbody>();
  t.body->setMass(kMass);

  // The order front right, front left, back right, back left is a contract: models, names and
  // wheel(i) share these indices, and tests treat 0 and 1 as the steered wheels.
  const Vec3 spots[4] = {
      {0.9f, -0.5f, 1.4f}, {-0.9f, -0.5f, 1.4f}, {0.9f, -0.5f, -1.4f}, {-0.9f, -0.5f, -1.4f}};
  const char* names[4] = {"WheelFR", "WheelFL", "WheelBR", "WheelBL"};
  for (int i = 0; i < 4; ++i) {
    GameObject* m = GameObject::create(names[i], t.root);
    m->transform().setLocalPosition(spots[i]);
    t.models[static_cast<std::size_t>(i)] = &m->transform();
  }
  auto light = [&](const char* name, const Vec3& at) {
    GameObject* o = GameObject::create(name, t.root);
    o->transform().setLocalPosition(at);
    auto& l = o->addComponent<Light>();
    l.type = Light::Type::Point;
    l.intensity = 0.0f;
    return &l;
  };
  t.brakeLights = {light("BrakeR", {0.8f, 0, -2.2f}), light("BrakeL", {-0.8f, 0, -2.2f})};
  t.reverseLights = {light("ReverseR", {0.6f, 0, -2.2f}), light("ReverseL", {-0.6f, 0, -2.2f})};

  GameObject* sounds = GameObject::create("Sounds", t.root);
  auto sound = [&](const char* clip) {
    auto& a = sounds->addComponent<AudioSource>();
    a.clip = makeClip(clip, 2.0f);
    a.loop = true;
    return &a;
  };
  GameObject* flames = GameObject::create("Flames", t.root);
  auto& flame1 = flames->addComponent<ParticleEmitter>();
  auto& flame2 = flames->addComponent<ParticleEmitter>();
  // Starting at rate 0 lets a test read any rate above 0 as burning nitro.
  flame1.rate = flame2.rate = 0.0f;

  t.effectTemplate = GameObject::create("DustTemplate");
  t.effectTemplate->addComponent<ParticleEmitter>().emitting = false;
  t.effectTemplate->setActive(false);

  VehicleControl& vc = t.root->addComponent<VehicleControl>();
  vc.controlMode = ControlMode::touch;
  vc.activeControl = true;
  vc.carWheels.wheels.frontRight = t.models[0];
  vc.carWheels.wheels.frontLeft = t.models[1];
  vc.carWheels.wheels.backRight = t.models[2];
  vc.carWheels.wheels.backLeft = t.models[3];
  vc.carLights.brakeLights = {t.brakeLights[0], t.brakeLights[1]};
  vc.carLights.reverseLights = {t.reverseLights[0], t.reverseLights[1]};
  vc.carSounds.IdleEngine = sound("idle");
  vc.carSounds.LowEngine = sound("low");
  vc.carSounds.HighEngine = sound("high");
  vc.carSounds.nitro = sound("nitro");
  vc.carSounds.switchGear = sound("gear");
  // The helper makes each source loop; a gear change must sound once and end.
  vc.carSounds.switchGear->loop = false;
  vc.carParticles.brakeParticlePerfab = t.effectTemplate;
  vc.carParticles.shiftParticle1 = &flame1;
  vc.carParticles.shiftParticle2 = &flame2;
  HitGround street;
  street.tag = "street";
  street.brakeSound = makeClip("skid", 1.0f);
  street.groundSound = makeClip("roll", 1.0f);
  street.brakeColor = Color{0.3f, 0.3f, 0.3f, 1};
  HitGround dirt;
  dirt.tag = "dirt";
  // Only dirt sets this flag, and only dirt throws dust while the wheels merely roll.
  dirt.grounded = true;
  dirt.brakeSound = makeClip("dirtSkid", 1.0f);
  dirt.groundSound = makeClip("dirtRoll", 1.0f);
  dirt.brakeColor = Color{0.6f, 0.4f, 0.2f, 1};
  vc.carSetting.hitGround = {street, dirt};
  vc.carSetting.automaticGear = automatic;
  t.control = &vc;
  return t;
}

float TestTruck::metresPerSecond() const {
  // A magnitude has no sign, so reversing at 2 m/s also gives 2, and falling counts as speed.
  return math::magnitude(body->velocity());
}

}  // namespace ape::test
