#pragma once
// VehicleControl: the driving model of the player's four-wheeled vehicle. Once per physics
// step it turns steering, a signed throttle, a hand brake and a nitro request into the
// torques and steering angles of four wheel colliders, and runs the engine, gearbox,
// nitro, grip, lights, engine sound, wheel effects and wheel models around that.
//
// Units: speeds in speed units (|body velocity| x 2.7), angles in degrees, rates in RPM.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/car_settings.h"

namespace ape {

class VehicleControl : public Behaviour {
 public:
  static Ref<VehicleControl> instance;  // the first controller created

  ControlMode controlMode = ControlMode::simple;
  bool activeControl = false;  // when false the four inputs are zeroed every step
  CarWheels carWheels;
  CarLights carLights;
  CarSounds carSounds;
  CarParticles carParticles;
  CarSetting carSetting;

  float steer = 0.0f;      // steering used this step, -1 .. 1
  float accel = 0.0f;      // throttle used this step: positive drives, negative brakes or reverses
  bool brake = false;      // hand brake
  bool shifmotor = false;  // nitro is available
  float curTorque = 100.0f;
  float powerShift = 100.0f;  // nitro charge, 0 .. 100
  bool shift = false;         // nitro requested
  float torque = 100.0f;
  float speed = 0.0f;
  float lastSpeed = -10.0f;
  bool shifting = false;
  std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                     1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                     0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
  float efficiencyTableStep = 250.0f;  // RPM width of one band
  float Pitch = 0.0f;
  float PitchDelay = 0.0f;
  float shiftTime = 0.0f;
  float shiftDelay = 0.0f;  // scene time before which no shift is accepted
  int currentGear = 0;      // index into gears; 0 is reverse
  bool NeutralGear = true;
  float motorRPM = 0.0f;
  bool Backward = false;
  float accelFwd = 0.0f;     // forward pedal (touch)
  float accelBack = 0.0f;    // reverse pedal (touch)
  float steerAmount = 0.0f;  // steering target (touch)
  float wantedRPM = 0.0f;
  float w_rotate = 0.0f;
  float slip = 0.0f;
  float slip2 = 0.0f;
  std::array<Ref<GameObject>, 4> Particle;
  Vec3 steerCurAngle{0.0f};
  Ref<Rigidbody> myRigidbody;
  std::array<WheelComponent, 4> wheels;

  void ShiftUp();
  void ShiftDown();
  // Builds the wheel collider of one wheel model (pos_y is taken from the new object).
  WheelComponent SetWheelComponent(Ref<Transform> wheel, float maxSteer, bool drive, float pos_y);

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(Collision& collision) override;
  void OnCollisionStay(Collision& collision) override;

 private:
  float gearRatio() const;
  float gripStiffness() const;
  void readInputs();
  void automaticGearbox();
  void updateLights();
  void firstWheelPass(float dt, float& rateSum, int& driven);
  void nitro(float dt);
  void wheelEffects(int i, const WheelHit& hit, float dt);
  // The body's pose for one pass over the wheels.
  struct BodyFrame {
    Mat4 toWorld{1.0f};
    Mat4 toLocal{1.0f};
    Vec3 up{0.0f};
    float scaleX = 1.0f;  // never 0
  };
  struct ParticleParts {
    ParticleEmitter* emitter = nullptr;
    AudioSource* sound = nullptr;
  };
  // The emitter and sound of wheel i's effect object, if it has both parts.
  ParticleParts particleParts(int i);
  void wheelHeight(int i, WheelCollider& c, bool grounded, const WheelHit& hit,
                   const BodyFrame& body);
  void secondWheelPass(float gearTorque);
  void engineSound();

  struct ParticleCache {
    Ref<GameObject> object;
    Ref<ParticleEmitter> emitter;
    Ref<AudioSource> sound;
  };
  std::array<ParticleCache, 4> particleCache_;

  // The angles a wheel model's rotation was last built from, and the rotation the model
  // took: a model whose wheel neither turned nor steered keeps it instead of building it
  // again.
  struct ShownWheel {
    bool valid = false;
    std::uint32_t spinBits = 0;
    std::uint32_t steerBits = 0;
    Quat rotation{1, 0, 0, 0};
  };
  std::array<ShownWheel, 4> shownWheels_;
  void showWheel(int i, Transform& model);
};

}  // namespace ape
