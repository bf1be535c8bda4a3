/*
 * Turns a named look into a figure in the scene. The kind's measurements give joint positions, and
 * from these come both the skeleton and the mesh parts, so the two agree in the rest pose; the
 * clips are then computed from the kind's gait values. The results are cached under the look's
 * name, and build only attaches them to a new object. Bone numbers tie skeleton, mesh and clips
 * together, so a change in bone order must reach all three.
 */
#include "actors/character_builder.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/anim/animator.h"
#include "platform/anim/character_animation.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace ape {
namespace {

// The values are used as bone indices, so their order must match the addBone calls in makeSkeleton
// and the names in kBones.
enum Bone {
  Hips,
  Spine,
  Head,
  UpperArmL,
  ForearmL,
  UpperArmR,
  ForearmR,
  ThighL,
  ShinL,
  ThighR,
  ShinR
};

// Where the figure's joints sit in the rest pose (model space, feet at y = 0).
struct Joints {
  // In the paired arrays index 0 is left and 1 is right.
  Vec3 hips, spine, head, shoulder[2], elbow[2], hip[2], knee[2];
  float torso = 0, upperArm = 0, forearm = 0, thigh = 0, shin = 0, scale = 1;
  Quat lean{1, 0, 0, 0};
};

Joints joints(const CharacterKind& k) {
  Joints j;
  // Sizes that the kind does not give are written for a figure 1.75 m tall and multiplied by this;
  // a height of 1.82 gives 1.04.
  j.scale = k.height / 1.75f;
  float neck = 0.06f * j.scale;
  // The torso gets what legs, head and neck leave of the height: 1.75 - 0.85 - 0.24 - 0.06 = 0.60
  // m for the default kind. The floor of 0.2 keeps the box from turning flat or negative when long
  // legs meet a small height.
  j.torso = std::max(0.2f, k.height - k.legLength - k.headSize - neck);
  j.lean = math::angleAxis(k.hunch, math::kRight);  // positive tips the top forward (+Z)
  j.hips = Vec3(0, k.legLength, 0);
  j.spine = j.hips + Vec3(0, 0.01f, 0);
  // The lean turns about the hips, so a hunched head moves forward and also down; the figure then
  // stands lower than its height value.
  j.head = j.hips + j.lean * Vec3(0, j.torso + neck, 0);
  j.upperArm = k.armLength * 0.5f;
  j.forearm = k.armLength * 0.5f;
  j.thigh = k.legLength * 0.5f;
  j.shin = k.legLength * 0.5f;
  for (int s = 0; s < 2; ++s) {
    float side = s == 0 ? -1.0f : 1.0f;  // left is -X
    // Shoulders follow the lean, but elbows are placed straight below them, so the arms of a
    // hunched figure still hang vertically.
    j.shoulder[s] = j.hips + j.lean * Vec3(side * k.shoulderWidth * 0.5f, j.torso * 0.92f, 0);
    j.elbow[s] = j.shoulder[s] - Vec3(0, j.upperArm, 0);
    j.hip[s] = j.hips + Vec3(side * k.shoulderWidth * 0.22f, 0, 0);
    j.knee[s] = j.hip[s] - Vec3(0, j.thigh, 0);
  }
  return j;
}

// Bone positions are offsets from the parent, hence the subtractions. A parent must be added
// before its children because they name it by index. No lean is passed here: it shows only in
// where the joints and mesh parts sit.
std::shared_ptr<Skeleton> makeSkeleton(const Joints& j) {
  auto s = std::make_shared<Skeleton>();
  s->addBone("Hips", -1, j.hips);
  s->addBone("Spine", Hips, j.spine - j.hips);
  s->addBone("Head", Spine, j.head - j.spine);
  s->addBone("UpperArmL", Spine, j.shoulder[0] - j.spine);
  s->addBone("ForearmL", UpperArmL, j.elbow[0] - j.shoulder[0]);
  s->addBone("UpperArmR", Spine, j.shoulder[1] - j.spine);
  s->addBone("ForearmR", UpperArmR, j.elbow[1] - j.shoulder[1]);
  s->addBone("ThighL", Hips, j.hip[0] - j.hips);
  s->addBone("ShinL", ThighL, j.knee[0] - j.hip[0]);
  s->addBone("ThighR", Hips, j.hip[1] - j.hips);
  s->addBone("ShinR", ThighR, j.knee[1] - j.hip[1]);
  return s;
}

// The part is scaled first, then turned, then moved, so scale works along the part's own axes and
// p is the final centre.
Mat4 at(const Vec3& p, const Quat& r = Quat(1, 0, 0, 0), const Vec3& scale = Vec3(1)) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r) * glm::scale(Mat4(1.0f), scale);
}

// Parts are placed in model space and each is tied to a single bone, so joints bend without any
// blending between boxes.
std::shared_ptr<SkinnedMesh> makeMesh(const CharacterKind& k, const CharacterLook& look,
                                      const Joints& j) {
  auto m = std::make_shared<SkinnedMesh>();
  const float s = j.scale;
  const bool ape = look.kind == "ape";
  // An ape without a hair colour takes its top colour as fur.
  const Color fur = look.hair.value_or(look.top);
  // Body: pelvis, torso (leaning with the hunch), and a pack on a soldier's back.
  m->addPart(*Mesh::box({k.shoulderWidth * 0.72f, 0.2f * s, 0.26f * s}),
             at(j.hips + Vec3(0, -0.04f * s, 0)), Hips, look.legs);
  float torsoDepth = (ape ? 0.36f : 0.26f) * s;
  m->addPart(*Mesh::box({k.shoulderWidth * (ape ? 1.0f : 0.86f), j.torso, torsoDepth}),
             at(j.hips + j.lean * Vec3(0, j.torso * 0.5f, 0), j.lean), Spine, look.top);
  if (ape) {
    // A paler chest and belly.
    m->addPart(*Mesh::box({k.shoulderWidth * 0.6f, j.torso * 0.6f, 0.04f * s}),
               at(j.hips + j.lean * Vec3(0, j.torso * 0.45f, torsoDepth * 0.5f), j.lean), Spine,
               look.skin);
  }
  if (look.pack) {
    // The pack is 0.2 deep, so its centre lies half the torso depth plus 0.1 behind the spine line
    // and its front face just touches the back.
    m->addPart(*Mesh::box({k.shoulderWidth * 0.6f, j.torso * 0.55f, 0.2f * s}),
               at(j.hips + j.lean * Vec3(0, j.torso * 0.6f, -torsoDepth * 0.5f - 0.1f * s), j.lean),
               Spine, *look.pack);
  }
  // Head.
  float r = k.headSize * 0.5f;
  // The head joint is at the bottom of the head, so the centre is one radius higher; an ape's head
  // is also pushed forward.
  Vec3 headCentre = j.head + Vec3(0, r, ape ? 0.06f * s : 0);
  m->addPart(*Mesh::sphere(r, 8, 12), at(headCentre), Head, ape ? fur : look.skin);
  if (ape) {
    // Muzzle and brow: a pale face pushed forward.
    m->addPart(*Mesh::box({r * 1.3f, r * 0.9f, r * 0.7f}),
               at(headCentre + Vec3(0, -r * 0.3f, r * 0.75f)), Head, look.skin);
    m->addPart(*Mesh::box({r * 1.7f, r * 0.25f, r * 0.5f}),
               at(headCentre + Vec3(0, r * 0.35f, r * 0.7f)), Head, fur);
  } else if (look.helmet) {
    // A helmet takes the place of hair, so a look with both shows only the helmet, and an ape
    // shows neither as a separate part.
    m->addPart(*Mesh::sphere(r * 1.18f, 6, 12),
               at(headCentre + Vec3(0, r * 0.3f, 0), Quat(1, 0, 0, 0), Vec3(1, 0.72f, 1.05f)), Head,
               *look.helmet);
  } else if (look.hair) {
    m->addPart(*Mesh::sphere(r * 1.06f, 6, 12),
               at(headCentre + Vec3(0, r * 0.22f, -r * 0.12f), Quat(1, 0, 0, 0), Vec3(1, 0.8f, 1)),
               Head, *look.hair);
  }
  // Limbs hang straight down in the rest pose; each box hangs from its joint.
  float armW = (ape ? 0.17f : 0.11f) * s;
  float legW = (ape ? 0.19f : 0.15f) * s;
  const int upper[2] = {UpperArmL, UpperArmR}, fore[2] = {ForearmL, ForearmR};
  const int thighs[2] = {ThighL, ThighR}, shins[2] = {ShinL, ShinR};
  for (int side = 0; side < 2; ++side) {
    m->addPart(*Mesh::box({armW, j.upperArm, armW}),
               at(j.shoulder[side] - Vec3(0, j.upperArm * 0.5f, 0)), upper[side],
               ape ? fur : look.top);
    // Forearms are bare skin unless the look carries a pack, in which case the sleeve reaches the
    // wrist.
    m->addPart(*Mesh::box({armW * 0.9f, j.forearm, armW * 0.9f}),
               at(j.elbow[side] - Vec3(0, j.forearm * 0.5f, 0)), fore[side],
               ape ? fur : (look.pack ? look.top : look.skin));
    // There is no hand bone, so the hand moves with the forearm. Its centre is 0.04 below the
    // wrist and its half height 0.05, which leaves a 0.01 overlap that hides the seam.
    m->addPart(*Mesh::box({armW * 1.05f, 0.1f * s, armW * 1.1f}),
               at(j.elbow[side] - Vec3(0, j.forearm + 0.04f * s, 0)), fore[side], look.skin);
    m->addPart(*Mesh::box({legW, j.thigh, legW * 1.05f}),
               at(j.hip[side] - Vec3(0, j.thigh * 0.5f, 0)), thighs[side], look.legs);
    m->addPart(*Mesh::box({legW * 0.88f, j.shin, legW * 0.92f}),
               at(j.knee[side] - Vec3(0, j.shin * 0.5f, 0)), shins[side], look.legs);
    // Thigh and shin together equal the leg length, so the shin ends at y = 0. Raising the centre
    // by half the shoe's height puts the sole on the ground, and the doubly negated z shifts the
    // toes forward.
    m->addPart(*Mesh::box({legW * 0.95f, 0.08f * s, legW * 1.7f}),
               at(j.knee[side] - Vec3(0, j.shin - 0.04f * s, -legW * 0.35f)), shins[side],
               look.shoes);
  }
  return m;
}

RotationKey key(float t, float degrees, const Vec3& axis = math::kRight) {
  return {t, math::angleAxis(degrees, axis)};
}

// A stride: legs swing opposite each other, knees bend as the leg comes through, arms
// swing against the legs, the body bobs twice per stride. Negative angles swing forward.
std::shared_ptr<AnimationClip> stride(const char* name, float period, float swing, float lean,
                                      float elbow, float bob) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = period;
  // Keys fall on quarters of the period, and tracks with several keys end on their first value so
  // that the loop closes without a jump.
  float q = period * 0.25f;
  // With a swing of 28 and a period of 1 s, sign 1 gives -28 degrees at 0, upright at 0.25, 28 at
  // 0.5 and upright again at 0.75.
  auto leg = [&](int bone, float sign) {
    c->tracks.push_back({bone,
                         {key(0, -swing * sign), key(q, 0), key(2 * q, swing * sign), key(3 * q, 0),
                          key(4 * q, -swing * sign)}});
  };
  leg(ThighL, 1);
  leg(ThighR, -1);
  // The knee bends most when its thigh is farthest back, is still bent at 0.6 of that as the leg
  // passes under the body, and is nearly straight in front. The right shin has the same curve half
  // a period later.
  float knee = swing * 1.1f;
  c->tracks.push_back(
      {ShinL, {key(0, 5), key(q, 5), key(2 * q, knee), key(3 * q, knee * 0.6f), key(4 * q, 5)}});
  c->tracks.push_back(
      {ShinR, {key(0, knee), key(q, knee * 0.6f), key(2 * q, 5), key(3 * q, 5), key(4 * q, knee)}});
  // Sign 1 starts the arm backward while the leg of the same sign starts forward, at 0.8 of the
  // leg's angle.
  auto arm = [&](int bone, float sign) {
    float a = swing * 0.8f;
    c->tracks.push_back({bone, {key(0, a * sign), key(2 * q, -a * sign), key(4 * q, a * sign)}});
  };
  arm(UpperArmL, 1);
  arm(UpperArmR, -1);
  c->tracks.push_back({ForearmL, {key(0, -elbow)}});
  c->tracks.push_back({ForearmR, {key(0, -elbow)}});
  c->tracks.push_back({Spine, {key(0, lean)}});
  // The body is highest at the quarters where both thighs are upright, and lowest when the legs
  // are spread.
  c->rootKeys = {{0, Vec3(0)},
                 {q, Vec3(0, bob, 0)},
                 {2 * q, Vec3(0)},
                 {3 * q, Vec3(0, bob, 0)},
                 {4 * q, Vec3(0)}};
  return c;
}

CharacterClips makeClips(const CharacterKind& k, bool ape) {
  CharacterClips clips;
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "idle";
  idle->length = 2.4f;
  idle->tracks.push_back({Spine, {key(0, 0), key(1.2f, 2.5f), key(2.4f, 0)}});
  // An ape's arms are held 8 degrees out of the vertical; the right arm uses the opposite sign to
  // mirror the left.
  float hang = ape ? -8.0f : 0.0f;
  idle->tracks.push_back({UpperArmL,
                          {key(0, hang, math::kForward), key(1.2f, hang - 3, math::kForward),
                           key(2.4f, hang, math::kForward)}});
  idle->tracks.push_back({UpperArmR,
                          {key(0, -hang, math::kForward), key(1.2f, -hang + 3, math::kForward),
                           key(2.4f, -hang, math::kForward)}});
  clips.idle = idle;
  // The bob grows with height: 0.03 at 1.75 m becomes about 0.027 for a figure of 1.6 m.
  clips.walk = stride("walk", k.walkPeriod, k.walkSwing, 3, 10, 0.03f * k.height / 1.75f);
  clips.run = stride("run", k.runPeriod, k.runSwing, 12, 75, 0.07f * k.height / 1.75f);
  // Alarmed: both hands up, waving side to side, weight bouncing.
  auto alarmed = std::make_shared<AnimationClip>();
  alarmed->name = "alarmed";
  alarmed->length = 0.8f;
  for (int bone : {UpperArmL, UpperArmR}) {
    // The sideways angle has opposite signs for the two arms, so they mirror each other.
    float side = bone == UpperArmL ? 1.0f : -1.0f;
    alarmed->tracks.push_back(
        {bone,
         {{0, math::angleAxis(-160, math::kRight) * math::angleAxis(side * 15, math::kForward)},
          {0.4f, math::angleAxis(-170, math::kRight) * math::angleAxis(-side * 10, math::kForward)},
          {0.8f,
           math::angleAxis(-160, math::kRight) * math::angleAxis(side * 15, math::kForward)}}});
  }
  alarmed->tracks.push_back({ForearmL, {key(0, -20)}});
  alarmed->tracks.push_back({ForearmR, {key(0, -20)}});
  alarmed->rootKeys = {{0, Vec3(0)},
                       {0.2f, Vec3(0, 0.05f, 0)},
                       {0.4f, Vec3(0)},
                       {0.6f, Vec3(0, 0.05f, 0)},
                       {0.8f, Vec3(0)}};
  clips.alarmed = alarmed;
  // Call: the right arm goes up and waves three times, then comes down.
  auto call = std::make_shared<AnimationClip>();
  call->name = "call";
  call->length = 1.8f;
  call->loop = false;
  std::vector<RotationKey> wave = {key(0, 0)};
  // The sweeps start at 0.3, 0.7 and 1.1 s and the last one ends at 1.3 s, leaving half a second
  // for the arm to come down by 1.8 s. In each product the sideways turn is applied before the
  // raise.
  for (int i = 0; i < 3; ++i) {
    float t = 0.3f + static_cast<float>(i) * 0.4f;
    wave.push_back({t, math::angleAxis(-150, math::kRight) * math::angleAxis(-25, math::kForward)});
    wave.push_back(
        {t + 0.2f, math::angleAxis(-150, math::kRight) * math::angleAxis(10, math::kForward)});
  }
  wave.push_back(key(1.8f, 0));
  call->tracks.push_back({UpperArmR, wave});
  call->tracks.push_back({ForearmR, {key(0, 0), key(0.3f, -40), key(1.5f, -40), key(1.8f, 0)}});
  clips.call = call;
  return clips;
}

}  // namespace

// The key is the look's name, so two looks of one kind each get their own set. The returned
// reference survives later insertions because a std::map does not move its elements.
const CharacterBuilder::Assets& CharacterBuilder::assets(const CharacterLook& look) {
  auto it = cache_.find(look.name);
  if (it != cache_.end()) return it->second;
  const CharacterKind& kind = looks_.kind(look.kind);
  Joints j = joints(kind);
  Assets a;
  a.skeleton = makeSkeleton(j);
  a.mesh = makeMesh(kind, look, j);
  a.controller = CharacterAnimation::makeController(makeClips(kind, look.kind == "ape"));
  return cache_.emplace(look.name, std::move(a)).first->second;
}

GameObject* CharacterBuilder::build(const std::string& lookName, GameObject* parent) {
  const CharacterLook* look = looks_.find(lookName);
  if (look == nullptr) {
    Log::warn("no character look '", lookName, "'; the first look stands in");
    // front() needs at least one look; both load and builtIn return a list that is not empty.
    look = &looks_.looks().front();
  }
  const Assets& a = assets(*look);
  GameObject* o = GameObject::create(look->name, parent);
  auto& renderer = o->addComponent<SkinnedMeshRenderer>();
  renderer.mesh = a.mesh;
  auto& animator = o->addComponent<Animator>();
  animator.controller = a.controller;
  animator.skeleton = a.skeleton;
  // The animator drives the renderer on this same object, and CharacterAnimation in turn holds the
  // animator.
  animator.target = &renderer;
  o->addComponent<CharacterAnimation>().animator = &animator;
  return o;
}

}  // namespace ape
