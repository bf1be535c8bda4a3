#pragma once
// The settings records of the player's vehicle: its wheels, lights, sounds, effects and
// tuning. Scene data fills them; the defaults are the stock truck's.

#include <array>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/render/light.h"
#include "platform/render/particle_emitter.h"

namespace ape {

class WheelCollider;

// Where input comes from.
enum class ControlMode { simple = 1, touch = 2 };

// The four wheel models and which axles drive.
struct ConnectWheel {
  bool frontWheelDrive = true;
  Ref<Transform> frontRight;
  Ref<Transform> frontLeft;
  bool backWheelDrive = true;
  Ref<Transform> backRight;
  Ref<Transform> backLeft;
};

struct WheelSetting {
  float Radius = 0.4f;     // metres
  float Weight = 1000.0f;  // wheel mass, kilograms
  float Distance = 0.2f;   // suspension travel, metres
};

struct CarWheels {
  ConnectWheel wheels;
  WheelSetting setting;
};

struct CarLights {
  std::vector<Ref<Light>> brakeLights;
  std::vector<Ref<Light>> reverseLights;
};

struct CarSounds {
  Ref<AudioSource> IdleEngine;
  Ref<AudioSource> LowEngine;
  Ref<AudioSource> HighEngine;
  Ref<AudioSource> nitro;
  Ref<AudioSource> switchGear;
};

struct CarParticles {
  Ref<GameObject> brakeParticlePerfab;  // template with a particle emitter; optional
  Ref<ParticleEmitter> shiftParticle1;  // nitro flames
  Ref<ParticleEmitter> shiftParticle2;
  std::array<Ref<GameObject>, 4> wheelParticle;  // kept for the scene; not read
};

// One kind of ground, recognised by the tag of the collider under a wheel.
struct HitGround {
  std::string tag = "street";
  bool grounded = false;  // throws dust while simply rolling
  AudioClipRef brakeSound;
  AudioClipRef groundSound;
  Color brakeColor = Color::white();
};

struct CarSetting {
  bool showNormalGizmos = false;  // editor drawing aid; no effect in the game
  Ref<Transform> carSteer;        // steering-wheel model; optional
  std::vector<HitGround> hitGround;
  std::vector<Ref<Transform>> cameraSwitchView;
  float springs = 25000.0f;             // suspension spring rate, N/m
  float dampers = 1500.0f;              // suspension damper rate, N s/m
  float carPower = 120.0f;              // base engine torque
  float shiftPower = 150.0f;            // base engine torque while nitro burns
  float brakePower = 8000.0f;           // brake torque of braked wheels, N m
  Vec3 shiftCentre{0.0f, -0.8f, 0.0f};  // centre of mass, body-local
  float maxSteerAngle = 25.0f;          // degrees; also the speed scale of the steering limit
  float shiftDownRPM = 1500.0f;
  float shiftUpRPM = 2500.0f;
  float idleRPM = 500.0f;
  float stiffness = 2.0f;  // base tyre stiffness
  bool automaticGear = true;
  std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};  // index 0 is reverse
  float LimitBackwardSpeed = 60.0f;                                // speed units
  float LimitForwardSpeed = 220.0f;
};

// Runtime record of one wheel.
struct WheelComponent {
  Ref<Transform> wheel;  // the wheel model
  Ref<WheelCollider> collider;
  Vec3 startPos{0.0f};     // the collider object's body-local position at creation
  float rotation = 0.0f;   // spin angle, degrees
  float rotation2 = 0.0f;  // displayed steering angle, degrees
  float maxSteer = 0.0f;   // steering limit, degrees; 0 for rear wheels
  bool drive = false;
  float pos_y = 0.0f;  // body-local rest height; upper bound of the visual suspension
};

}  // namespace ape
