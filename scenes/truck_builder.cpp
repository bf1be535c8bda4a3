#include "scenes/truck_builder.h"

#include <algorithm>
#include <cmath>

#include "mission/player_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "scenes/content.h"
#include "scenes/vehicle_model.h"
#include "vehicle/crash_tuning.h"
#include "vehicle/police_lights.h"
#include "vehicle/skid_marks.h"
#include "vehicle/stickers.h"
#include "vehicle/vehicle_damage.h"

namespace ape {

namespace {

// The body: the player's tagged root with its box collider and rigid body.
GameObject* buildBody(const VehicleData& d, const Vec3& position, float yaw) {
  GameObject* root = GameObject::create(d.name.empty() ? "Truck" : d.name);
  root->setTag("Player");
  root->transform().setPositionAndRotation(position, math::fromEuler(0, yaw, 0));
  root->addComponent<BoxCollider>(d.bodySize);
  Rigidbody& body = root->addComponent<Rigidbody>();
  body.setMass(d.mass);
  body.setInterpolate(true);  // drawn evenly between physics steps at any frame rate
  return root;
}

// The engine's sound layers, the nitro sound and the gear clunk, on the truck.
void addSounds(GameObject* root, VehicleControl& vc) {
  GameObject* sounds = GameObject::create("Sounds", root);
  auto layer = [&](const char* clip, bool loop) {
    AudioSource& a = sounds->addComponent<AudioSource>();
    a.clip = Content::clip(clip);
    a.loop = loop;
    a.spatialBlend = 0.0f;  // the player's own engine is heard flat
    a.volume = 0.0f;        // the controller blends the layers
    return &a;
  };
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
}

// Nitro flames at the tail, and the tyre smoke the controller copies per wheel and lets
// emit while the tyre skids, with the street's skid sound and smoke colour.
void addParticles(const VehicleData& d, GameObject* root, VehicleControl& vc) {
  GameObject* flames = GameObject::create("Flames", root);
  flames->transform().setLocalPosition({0, 0, -d.bodySize.z / 2 - 0.05f});
  auto& flame1 = flames->addComponent<ParticleEmitter>();
  auto& flame2 = flames->addComponent<ParticleEmitter>();
  flame1.rate = flame2.rate = 0.0f;
  GameObject* dust = GameObject::create("WheelDust", root);
  ParticleEmitter& smoke = dust->addComponent<ParticleEmitter>();
  smoke.emitting = false;
  smoke.rate = 40.0f;
  smoke.startColor = Color{0.85f, 0.85f, 0.85f, 0.6f};
  dust->setActive(false);
  vc.carParticles.brakeParticlePerfab = dust;
  vc.carParticles.shiftParticle1 = &flame1;
  vc.carParticles.shiftParticle2 = &flame2;
  HitGround street;
  street.tag = "street";
  street.brakeSound = Content::clip("skid");
  street.groundSound = Content::clip("skid");
  street.brakeColor = Color{0.85f, 0.85f, 0.85f, 0.6f};  // pale tyre smoke
  vc.carSetting.hitGround = {street};
}

// The controller's tuning from the vehicle's data, and where its centre of mass sits.
void setHandling(const VehicleData& d, VehicleControl& vc) {
  vc.carSetting.carPower = d.carPower;
  vc.carSetting.shiftPower = d.shiftPower;
  vc.carSetting.brakePower = d.brakePower;
  vc.carSetting.maxSteerAngle = d.maxSteerAngle;
  vc.carSetting.stiffness = d.stiffness;
  vc.carSetting.LimitForwardSpeed = d.limitForwardSpeed;
  vc.carSetting.LimitBackwardSpeed = d.limitBackwardSpeed;
  // The centre of mass sits low, just above the road (0.3 m under the axles' full-bump
  // height): a truck that turns at its tyres' limit leans, but stays on its wheels.
  float axle = wheelSpot(d, 0).y;
  vc.carSetting.shiftCentre = {0, axle - 0.15f, -0.15f};
  vc.carSetting.springs = d.springs;
  vc.carSetting.dampers = d.dampers;
  vc.carWheels.setting.Distance = d.suspensionTravel;
  vc.carWheels.setting.Weight = d.wheelWeight;
}

// The controller, wired to the model's wheels and lamps, with its sounds, effects, tuning
// and the fixed viewpoints (over the cab, and low at the front bumper).
VehicleControl& addController(const VehicleData& d, GameObject* root, const VehicleModel& model) {
  VehicleControl& vc = root->addComponent<VehicleControl>();
  vc.controlMode = ControlMode::touch;
  vc.activeControl = true;
  vc.carWheels.wheels.frontRight = model.wheels[0];
  vc.carWheels.wheels.frontLeft = model.wheels[1];
  vc.carWheels.wheels.backRight = model.wheels[2];
  vc.carWheels.wheels.backLeft = model.wheels[3];
  for (Light* l : model.brakeLights)
    vc.carLights.brakeLights.emplace_back(l);
  for (Light* l : model.reverseLights)
    vc.carLights.reverseLights.emplace_back(l);
  addSounds(root, vc);
  addParticles(d, root, vc);
  setHandling(d, vc);
  GameObject* roofView = GameObject::create("RoofView", root);
  roofView->transform().setLocalPosition({0, d.bodySize.y + d.cabSize.y + 1.2f, -1.5f});
  roofView->transform().setLocalEulerAngles({12, 0, 0});
  GameObject* bumperView = GameObject::create("BumperView", root);
  bumperView->transform().setLocalPosition({0, 0.6f, d.bodySize.z / 2 + 0.3f});
  vc.carSetting.cameraSwitchView = {&roofView->transform(), &bumperView->transform()};
  return vc;
}

// Skid marks, dents with their crash sound (data/crashes.json), the body-side stickers
// and, on a police vehicle, the light bar and siren.
void addBodyWork(const VehicleData& d, GameObject* root, const VehicleModel& model) {
  SkidMarks& marks = root->addComponent<SkidMarks>();
  marks.material = makeMaterial("SkidMarks", {0.05f, 0.05f, 0.05f, 1});

  VehicleDamage& damage = root->addComponent<VehicleDamage>();
  if (auto error = loadCrashTuning(Content::file("crashes.json"), damage)) {
    Log::warn(error->text(), "; crashes keep their built-in tuning");
  }
  for (MeshFilter* f : model.dentable)
    damage.optionalMeshList.emplace_back(f);
  AudioSource& crash = root->addComponent<AudioSource>();
  crash.clip = Content::clip("crash_metal");
  damage.crashSound = &crash;

  // The paint is the vehicle's own colour on every painted panel, one renderer; the truck
  // keeps the colour it was bought in, so it carries no random repaint.
  if (model.stickers != nullptr) {
    Stickers& stickers = root->addComponent<Stickers>();
    stickers.stickersList = {model.stickers};
    stickers.matList = model.stickerDesigns;
  }
  if (!d.policeLights) return;
  PoliceLights& police = root->addComponent<PoliceLights>();
  for (Light* l : model.redLights)
    police.RedLights.emplace_back(l);
  for (Light* l : model.blueLights)
    police.BlueLights.emplace_back(l);
  AudioSource& siren = root->addComponent<AudioSource>();
  siren.loop = true;
  siren.volume = 0.4f;
  police.policeAudioSource = &siren;
  police.policeAudioClips = {Content::clip("siren")};
  police.activeLight = false;
}

}  // namespace

BuiltTruck buildTruck(const VehicleData& d, const Vec3& position, float yaw) {
  GameObject* root = buildBody(d, position, yaw);
  // Looks: the vehicle's model (body, wheels, lamps, stickers, crew, police light bar).
  VehicleModel model = buildVehicleModel(d, root);
  VehicleControl& vc = addController(d, root, model);
  addBodyWork(d, root, model);
  root->addComponent<PlayerController>();
  return {root, &vc, model.cargo};
}

}  // namespace ape
