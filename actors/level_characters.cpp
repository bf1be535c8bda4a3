/*
 * Fits the figures that CharacterBuilder makes with the colliders, navigation agents and
 * behaviours of their part in a level. soldier() and standing() return bare figures, while
 * civilian() and armyMan() return complete actors. armyMan() also enters each soldier and its ring
 * in the level's single SoldierDropOff, which it adds if the level has none yet and which later
 * shows them.
 */
#include "actors/level_characters.h"

#include <algorithm>

#include "actors/army_man_character.h"
#include "actors/civilian_stroll.h"
#include "actors/soldier_drop_off.h"
#include "actors/soldier_route.h"
#include "mission/level.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace ape {
namespace {

GameObject* mark(const char* name, GameObject* parent, MeshRef mesh, const Color& c, const Vec3& at,
                 const Vec3& euler = Vec3(0)) {
  GameObject* o = GameObject::create(name, parent);
  o->transform().setLocalPosition(at);
  o->transform().setLocalEulerAngles(euler);
  o->addComponent<MeshFilter>(std::move(mesh));
  o->addComponent<MeshRenderer>().material = makeMaterial(name, c);
  return o;
}

// A trigger volume on the ground: `size` wide and deep, `height` tall.
GameObject* volume(const char* name, const char* tag, GameObject* parent, float size,
                   float height) {
  GameObject* o = GameObject::create(name, parent);
  o->setTag(tag);
  auto& box = o->addComponent<BoxCollider>(Vec3(size, height, size));
  // Raising the centre by half the height stands the box on its object's origin: a 2 m tall ring
  // volume spans 0 to 2 m.
  box.setCenter({0, height * 0.5f, 0});
  box.setTrigger(true);
  return o;
}

}  // namespace

// The clamp keeps mode_ - 1 between 0 and 2, so soldier() can index with it: a mode of 0 counts as
// 1, and 7 as 3.
LevelCharacters::LevelCharacters(CharacterLooks looks, LevelActorSettings settings, int mode)
    : builder_(std::move(looks)), settings_(std::move(settings)), mode_(std::clamp(mode, 1, 3)) {}

GameObject* LevelCharacters::civilian(const Vec3& at, float yaw, GameObject* parent) {
  const CivilianSettings& s = settings_.civilians;
  // Counted per level (its objects share one parent), so a level's strollers are its own.
  if (parent != lastParent_) civilians_ = 0;
  // Only the latest parent is remembered, so a level's civilians must be made in one run;
  // returning to an earlier parent starts again at Civilian1.
  lastParent_ = parent;
  int index = civilians_++;
  const std::string& look = s.looks[static_cast<std::size_t>(index) % s.looks.size()];
  GameObject* o = builder_.build(look, parent);
  // Named one by one within the level ("Civilian1", "Civilian2", ...): the capture display
  // shows the caught one by its name.
  o->setName("Civilian" + std::to_string(index + 1));
  o->setTag("Human");
  o->transform().setPositionAndRotation(at, math::fromEuler(0, yaw, 0));
  // Solid, so the truck's collision with it counts as a capture.
  o->addComponent<CapsuleCollider>(s.radius, s.height).setCenter({0, s.height * 0.5f, 0});
  auto& agent = o->addComponent<NavMeshAgent>();
  agent.speed = s.walkSpeed;
  agent.radius = s.radius;
  agent.height = s.height;
  auto& stroll = o->addComponent<CivilianStroll>();
  stroll.walkSpeed = s.walkSpeed;
  stroll.pause = s.pause;
  stroll.alarmDistance = s.alarmDistance;
  // With strollEvery at 2, indexes 1, 3 and 5 stroll, which are Civilian2, 4 and 6. Testing it for
  // above zero first also keeps the remainder from dividing by zero.
  if (s.strollEvery > 0 && s.strollLength > 0 && index % s.strollEvery == s.strollEvery - 1) {
    // right() depends on the yaw set above, so the placement must come first. A strollLength of 6
    // puts the ends 12 m apart with `at` midway.
    Vec3 along = o->transform().right() * s.strollLength;
    stroll.beat = {at + along, at - along};
  }
  return o;
}

GameObject* LevelCharacters::soldier(const Vec3& at, GameObject* parent) {
  const SoldierSettings& s = settings_.soldiers;
  // The remainder lets a short list serve every mode: with two looks, mode 3 takes (3 - 1) % 2 =
  // 0, the first.
  GameObject* o =
      builder_.build(s.looks[static_cast<std::size_t>(mode_ - 1) % s.looks.size()], parent);
  o->transform().setLocalPosition(at);
  return o;
}

GameObject* LevelCharacters::standing(const std::string& kind, std::size_t n, const Vec3& at,
                                      GameObject* parent) {
  std::vector<const CharacterLook*> looks = builder_.looks().looksOf(kind);
  GameObject* o =
      builder_.build(looks.empty() ? std::string() : looks[n % looks.size()]->name, parent);
  o->transform().setLocalPosition(at);
  return o;
}

GameObject* LevelCharacters::armyMan(const Vec3& at, GameObject* parent, Level& level) {
  const SoldierSettings& s = settings_.soldiers;
  // soldier() places in the parent's space, but `at` is a world position here, so the real place
  // is set afterwards.
  GameObject* o = soldier(Vec3(0), parent);
  o->setName("ArmyMan");
  o->transform().setPosition(at);
  o->addComponent<Rigidbody>().setKinematic(true);
  o->addComponent<CapsuleCollider>(0.3f, 1.8f).setCenter({0, 0.9f, 0});
  auto& agent = o->addComponent<NavMeshAgent>();
  agent.speed = s.walkSpeed;
  agent.radius = 0.35f;
  auto* animator = o->getComponent<Animator>();
  auto& soldier = o->addComponent<ArmyManCharacter>();
  soldier.ArmyCharacter = animator;
  auto& route = o->addComponent<SoldierRoute>();
  route.walkSpeed = s.walkSpeed;
  route.dwell = s.dwell;
  route.animator = animator;
  o->setActive(false);
  // The drop-off list below holds this same object, and SoldierDropOff takes an active soldier as
  // a sign that the drop-off was made, so showing one early can release them all.
  level.ArmyManAsset.push_back(o);

  // Its ring, marked on the ground; the marker is the volume's first child.
  GameObject* ring = volume("SoldierRing", "RingTask", parent, s.ringSize, 2.0f);
  ring->transform().setPosition(at);
  mark("Mark", ring, Mesh::torus(s.ringSize * 0.42f, 0.06f), Color{1, 0.85f, 0.1f, 1},
       {0, 0.06f, 0}, {90, 0, 0});
  ring->setActive(false);

  SoldierDropOff* drop = level.getComponent<SoldierDropOff>();
  // The first soldier of a level sets up the drop-off and the shared destination; later ones only
  // join the lists.
  if (drop == nullptr) {
    drop = &level.gameObject().addComponent<SoldierDropOff>();
    drop->spacing = s.spacing;
    drop->stepOffBack = s.stepOffBack;
    drop->stepOffSide = s.stepOffSide;
    GameObject* goal = volume("SoldierDestination", "FinalDestination", &level.gameObject(),
                              s.destinationSize, 3.0f);
    mark("Mark", goal, Mesh::cylinder(s.destinationSize * 0.45f, 0.04f),
         Color{0.3f, 0.95f, 0.4f, 1}, {0, 0.03f, 0});
    goal->setActive(false);
    drop->destination = goal;
  }
  // Both lists must grow together: release() pairs soldiers[i] with rings[i].
  drop->soldiers.push_back(o);
  drop->rings.push_back(ring);
  return o;
}

}  // namespace ape
