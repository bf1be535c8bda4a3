#include "scenes/truck_builder.h"

#include <algorithm>
#include <cmath>

#include "mission/player_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "scenes/content.h"
#include "vehicle/police_lights.h"
#include "vehicle/skid_marks.h"
#include "vehicle/vehicle_damage.h"

namespace ape {
namespace {

GameObject* part(const std::string& name, GameObject* parent, MeshRef mesh, Color color,
                 const Vec3& at, const Vec3& euler = {0, 0, 0}) {
  GameObject* o = GameObject::create(name, parent);
  o->transform().setLocalPosition(at);
  o->transform().setLocalEulerAngles(euler);
  o->addComponent<MeshFilter>(std::move(mesh));
  o->addComponent<MeshRenderer>().material = makeMaterial(name, color);
  return o;
}

// A box whose faces are grids of about `cell` metres, so a dent anywhere on it has
// vertices to move (a plain box has only its corners).
MeshRef subdividedBox(const Vec3& size, float cell) {
  auto m = std::make_shared<Mesh>();
  Vec3 h = size * 0.5f;
  // Each face: its normal and the two in-plane axes (u x v = normal, counter-clockwise).
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  for (const auto& f : faces) {
    const Vec3 &n = f[0], &u = f[1], &v = f[2];
    float lu = std::abs(glm::dot(size, u)), lv = std::abs(glm::dot(size, v));
    int cu = std::max(1, static_cast<int>(std::ceil(lu / cell)));
    int cv = std::max(1, static_cast<int>(std::ceil(lv / cell)));
    auto base = static_cast<std::uint32_t>(m->vertices.size());
    for (int j = 0; j <= cv; ++j) {
      for (int i = 0; i <= cu; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(cu) - 0.5f;
        float b = static_cast<float>(j) / static_cast<float>(cv) - 0.5f;
        m->vertices.push_back(n * std::abs(glm::dot(h, n)) + u * (a * lu) + v * (b * lv));
        m->normals.push_back(n);
      }
    }
    auto row = static_cast<std::uint32_t>(cu + 1);
    for (int j = 0; j < cv; ++j) {
      for (int i = 0; i < cu; ++i) {
        std::uint32_t k =
            base + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
        for (std::uint32_t x : {k, k + 1, k + row + 1, k, k + row + 1, k + row})
          m->indices.push_back(x);
      }
    }
  }
  m->recalculateBounds();
  return m;
}

Light* pointLight(const std::string& name, GameObject* parent, const Vec3& at, Color color) {
  GameObject* o = GameObject::create(name, parent);
  o->transform().setLocalPosition(at);
  Light& l = o->addComponent<Light>();
  l.type = Light::Type::Point;
  l.color = color;
  l.range = 6.0f;
  l.intensity = 0.0f;  // the controller turns it up
  return &l;
}

}  // namespace

BuiltTruck buildTruck(const VehicleData& d, const Vec3& position, float yaw) {
  GameObject* root = GameObject::create(d.name.empty() ? "Truck" : d.name);
  root->setTag("Player");
  root->transform().setPositionAndRotation(position, math::fromEuler(0, yaw, 0));
  root->addComponent<BoxCollider>(d.bodySize);
  Rigidbody& body = root->addComponent<Rigidbody>();
  body.setMass(d.mass);
  body.setInterpolate(true);  // drawn evenly between physics steps at any frame rate

  // Looks: the body box, the cab on top at the front, wheels, lamps.
  GameObject* shell = part("Body", root, subdividedBox(d.bodySize, 0.25f), d.bodyColor, {0, 0, 0});
  GameObject* cab =
      part("Cab", root, subdividedBox(d.cabSize, 0.25f), d.cabColor,
           {0, d.bodySize.y / 2 + d.cabSize.y / 2, d.bodySize.z / 2 - d.cabSize.z / 2});
  float halfTrack = d.track / 2, halfBase = d.wheelBase / 2;
  // Wheel centres (at full compression) a little below the body's floor: the body clears
  // the road by the tyre's radius and more, so a nose-down landing lands on the tyres.
  float axle = -d.bodySize.y / 2 - 0.3f;
  const Vec3 spots[4] = {{halfTrack, axle, halfBase},
                         {-halfTrack, axle, halfBase},
                         {halfTrack, axle, -halfBase},
                         {-halfTrack, axle, -halfBase}};
  const char* names[4] = {"WheelFR", "WheelFL", "WheelBR", "WheelBL"};
  MeshRef tyre = Mesh::cylinder(0.4f, 0.35f, 20);
  MeshRef hub = Mesh::box({0.37f, 0.12f, 0.5f});
  std::array<Transform*, 4> wheels{};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::create(names[i], root);
    w->transform().setLocalPosition(spots[i]);
    part("Tyre", w, tyre, Color{0.08f, 0.08f, 0.08f, 1}, {0, 0, 0}, {0, 0, 90});
    part("Hub", w, hub, Color{0.7f, 0.7f, 0.7f, 1}, {0, 0, 0});  // shows the wheel turning
    wheels[static_cast<std::size_t>(i)] = &w->transform();
  }
  float rear = -d.bodySize.z / 2 - 0.05f;
  Light* brakeR = pointLight("BrakeR", root, {0.8f, 0, rear}, {1, 0.1f, 0.05f, 1});
  Light* brakeL = pointLight("BrakeL", root, {-0.8f, 0, rear}, {1, 0.1f, 0.05f, 1});
  Light* reverseR = pointLight("ReverseR", root, {0.5f, 0, rear}, Color::white());
  Light* reverseL = pointLight("ReverseL", root, {-0.5f, 0, rear}, Color::white());
  part("TailLampR", root, Mesh::box({0.3f, 0.15f, 0.05f}), {0.6f, 0.05f, 0.05f, 1},
       {0.8f, 0, rear});
  part("TailLampL", root, Mesh::box({0.3f, 0.15f, 0.05f}), {0.6f, 0.05f, 0.05f, 1},
       {-0.8f, 0, rear});

  // Engine sound layers and the gear clunk, positioned on the truck.
  GameObject* sounds = GameObject::create("Sounds", root);
  auto layer = [&](const char* clip, bool loop) {
    AudioSource& a = sounds->addComponent<AudioSource>();
    a.clip = Content::clip(clip);
    a.loop = loop;
    a.spatialBlend = 0.0f;  // the player's own engine is heard flat
    a.volume = 0.0f;        // the controller blends the layers
    return &a;
  };
  GameObject* flames = GameObject::create("Flames", root);
  flames->transform().setLocalPosition({0, 0, rear});
  auto& flame1 = flames->addComponent<ParticleEmitter>();
  auto& flame2 = flames->addComponent<ParticleEmitter>();
  flame1.rate = flame2.rate = 0.0f;
  // Tyre smoke: the controller copies this per wheel and lets it emit while the tyre skids.
  GameObject* dust = GameObject::create("WheelDust", root);
  ParticleEmitter& smoke = dust->addComponent<ParticleEmitter>();
  smoke.emitting = false;
  smoke.rate = 40.0f;
  smoke.startColor = Color{0.85f, 0.85f, 0.85f, 0.6f};
  dust->setActive(false);

  VehicleControl& vc = root->addComponent<VehicleControl>();
  vc.controlMode = ControlMode::touch;
  vc.activeControl = true;
  vc.carWheels.wheels.frontRight = wheels[0];
  vc.carWheels.wheels.frontLeft = wheels[1];
  vc.carWheels.wheels.backRight = wheels[2];
  vc.carWheels.wheels.backLeft = wheels[3];
  vc.carLights.brakeLights = {brakeR, brakeL};
  vc.carLights.reverseLights = {reverseR, reverseL};
  vc.carSounds.IdleEngine = layer("engine_idle", true);
  vc.carSounds.LowEngine = layer("engine_low", true);
  vc.carSounds.HighEngine = layer("engine_high", true);
  // The engine runs from the first frame; the controller only blends volume and pitch.
  for (AudioSource* engine :
       {vc.carSounds.IdleEngine.get(), vc.carSounds.LowEngine.get(), vc.carSounds.HighEngine.get()})
    engine->playOnAwake = true;
  vc.carSounds.nitro = layer("nitro", true);
  vc.carSounds.switchGear = layer("gear", false);
  vc.carSounds.switchGear->volume = 0.7f;
  vc.carParticles.brakeParticlePerfab = dust;
  vc.carParticles.shiftParticle1 = &flame1;
  vc.carParticles.shiftParticle2 = &flame2;
  HitGround street;
  street.tag = "street";
  street.brakeSound = Content::clip("skid");
  street.groundSound = Content::clip("skid");
  street.brakeColor = Color{0.85f, 0.85f, 0.85f, 0.6f};  // pale tyre smoke
  vc.carSetting.hitGround = {street};
  vc.carSetting.carPower = d.carPower;
  vc.carSetting.shiftPower = d.shiftPower;
  vc.carSetting.brakePower = d.brakePower;
  vc.carSetting.maxSteerAngle = d.maxSteerAngle;
  vc.carSetting.stiffness = d.stiffness;
  vc.carSetting.LimitForwardSpeed = d.limitForwardSpeed;
  vc.carSetting.LimitBackwardSpeed = d.limitBackwardSpeed;
  // The centre of mass sits low, just above the road (0.3 m under the axles' full-bump
  // height): a truck that turns at its tyres' limit leans, but stays on its wheels.
  vc.carSetting.shiftCentre = {0, axle - 0.15f, -0.15f};
  vc.carSetting.springs = d.springs;
  vc.carSetting.dampers = d.dampers;
  vc.carWheels.setting.Distance = d.suspensionTravel;
  vc.carWheels.setting.Weight = d.wheelWeight;
  // Fixed viewpoints: over the cab, and low at the front bumper.
  GameObject* roofView = GameObject::create("RoofView", root);
  roofView->transform().setLocalPosition({0, d.bodySize.y + d.cabSize.y + 1.2f, -1.5f});
  roofView->transform().setLocalEulerAngles({12, 0, 0});
  GameObject* bumperView = GameObject::create("BumperView", root);
  bumperView->transform().setLocalPosition({0, 0.6f, d.bodySize.z / 2 + 0.3f});
  vc.carSetting.cameraSwitchView = {&roofView->transform(), &bumperView->transform()};

  SkidMarks& marks = root->addComponent<SkidMarks>();
  marks.material = makeMaterial("SkidMarks", {0.05f, 0.05f, 0.05f, 1});

  VehicleDamage& damage = root->addComponent<VehicleDamage>();
  damage.optionalMeshList = {shell->getComponent<MeshFilter>(), cab->getComponent<MeshFilter>()};
  AudioSource& crash = root->addComponent<AudioSource>();
  crash.clip = Content::clip("crash_metal");
  damage.crashSound = &crash;

  if (d.policeLights) {
    float roof = d.bodySize.y / 2 + d.cabSize.y + 0.1f;
    float z = d.bodySize.z / 2 - d.cabSize.z / 2;
    part("LightBar", root, Mesh::box({1.2f, 0.15f, 0.3f}), {0.9f, 0.9f, 0.9f, 1}, {0, roof, z});
    PoliceLights& police = root->addComponent<PoliceLights>();
    police.RedLights = {pointLight("PoliceRed", root, {0.45f, roof + 0.2f, z}, Color::red())};
    police.BlueLights = {
        pointLight("PoliceBlue", root, {-0.45f, roof + 0.2f, z}, {0.1f, 0.2f, 1, 1})};
    for (const Ref<Light>& l : police.RedLights)
      l->intensity = 2.0f;
    for (const Ref<Light>& l : police.BlueLights)
      l->intensity = 2.0f;
    AudioSource& siren = root->addComponent<AudioSource>();
    siren.loop = true;
    siren.volume = 0.4f;
    police.policeAudioSource = &siren;
    police.policeAudioClips = {Content::clip("siren")};
    police.activeLight = false;
  }
  root->addComponent<PlayerController>();
  return {root, &vc};
}

}  // namespace ape
