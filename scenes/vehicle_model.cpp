#include "scenes/vehicle_model.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "actors/character_builder.h"
#include "actors/wheel_spin.h"
#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "scenes/content.h"
#include "scenes/vehicle_model_mesh.h"
#include "vehicle/car_settings.h"
#include "vehicle/lamp_glow.h"

namespace ape {
namespace {

// The vehicle controller turns brake and reverse lights up to this intensity, and police
// lights flash at their own; a lamp glows fully at these.
constexpr float kDrivingLampIntensity = 8.0f;
constexpr float kPoliceLampIntensity = 2.0f;
// How far the wheels hang below their full-compression spot with the truck at rest.
constexpr float kRestDrop = 0.06f;

bool isLampGroup(const std::string& g) {
  return g == "headlamp" || g == "brake" || g == "reverse" || g == "policeRed" || g == "policeBlue";
}

Mat4 placement(const Vec3& at, const Vec3& turn) {
  return glm::translate(Mat4(1.0f), at) * glm::mat4_cast(math::fromEuler(turn));
}

// A part and, when it is mirrored, its copy on the other side.
std::vector<Mat4> placements(const ModelPart& p, const Vec3& offset) {
  std::vector<Mat4> out = {placement(p.at + offset, p.turn)};
  if (p.mirror) {
    Vec3 at = p.at + offset;
    out.push_back(placement({-at.x, at.y, at.z}, {p.turn.x, -p.turn.y, -p.turn.z}));
  }
  return out;
}

void addPart(VehicleMeshBatch& batch, const ModelPart& p, const Vec3& offset, float cell) {
  for (const Mat4& at : placements(p, offset)) {
    switch (p.shape) {
      case ModelPart::Shape::Box:
        batch.addSolid(boxCorners(p.size, p.slopeFront, p.slopeBack, p.narrow), at, cell);
        break;
      case ModelPart::Shape::Cylinder: {
        // The procedural cylinder runs along Y; turn it onto the part's axis, then scale
        // it to the part's extents.
        Mat4 onto(1.0f);
        Vec3 extent = p.size;
        if (p.axis == 'x') {
          onto = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1));
          extent = {p.size.y, p.size.x, p.size.z};
        } else if (p.axis == 'z') {
          onto = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0));
          extent = {p.size.x, p.size.z, p.size.y};
        }
        Mesh unit = *Mesh::cylinder(0.5f, 1.0f, p.segments);
        batch.addMesh(unit, at * onto * glm::scale(Mat4(1.0f), extent));
        break;
      }
      case ModelPart::Shape::Sphere: {
        Mesh unit = *Mesh::sphere(0.5f, std::max(4, p.segments / 2), p.segments);
        batch.addMesh(unit, at * glm::scale(Mat4(1.0f), p.size));
        break;
      }
    }
  }
}

// Centres of a part and its mirror copy, in the vehicle's frame.
std::vector<Vec3> centres(const ModelPart& p, const Vec3& offset) {
  std::vector<Vec3> out;
  for (const Mat4& at : placements(p, offset))
    out.push_back(Vec3(at[3]));
  return out;
}

// A stand-in for a vehicle the model file does not describe: its body and cab boxes,
// a windscreen, and lamps at the corners.
VehicleModelData plainModel(const VehicleData& v) {
  VehicleModelData m;
  m.vehicle = v.name;
  m.kind = "plain";
  m.palette = {{"trim", {0.12f, 0.12f, 0.12f, 1}},
               {"tyre", {0.08f, 0.08f, 0.08f, 1}},
               {"rim", {0.7f, 0.7f, 0.7f, 1}}};
  Vec3 b = v.bodySize, c = v.cabSize;
  float cabY = b.y / 2 + c.y / 2, cabZ = b.z / 2 - c.z / 2;
  auto box = [](const char* group, Vec3 size, Vec3 at, bool mirror = false) {
    ModelPart p;
    p.group = group;
    p.size = size;
    p.at = at;
    p.mirror = mirror;
    return p;
  };
  m.parts = {box("paint", b, {0, 0, 0}), box("accent", c, {0, cabY, cabZ}),
             box("glass", {c.x * 0.9f, c.y * 0.45f, 0.04f}, {0, cabY + c.y * 0.15f, b.z / 2}),
             box("headlamp", {0.3f, 0.15f, 0.05f}, {b.x / 2 - 0.3f, 0, b.z / 2 + 0.02f}, true),
             box("brake", {0.3f, 0.15f, 0.05f}, {b.x / 2 - 0.3f, 0, -b.z / 2 - 0.02f}, true)};
  m.roofLights = {0, b.y / 2 + c.y + 0.1f, cabZ};
  m.cargo = {0, b.y / 2, -b.z / 4};
  return m;
}

Light* lampLight(GameObject* parent, const std::string& name, const Vec3& at, const LampLook& l,
                 float intensity) {
  GameObject* o = GameObject::create(name, parent);
  o->transform().setLocalPosition(at);
  Light& light = o->addComponent<Light>();
  light.type = Light::Type::Point;
  light.color = l.light;
  light.range = l.range;
  light.intensity = intensity;
  return &light;
}

MeshRenderer* meshObject(const std::string& name, GameObject* parent, MeshRef mesh,
                         MaterialRef material) {
  GameObject* o = GameObject::create(name, parent);
  o->addComponent<MeshFilter>(std::move(mesh));
  MeshRenderer& r = o->addComponent<MeshRenderer>();
  r.material = std::move(material);
  return &r;
}

Color groupColor(const std::string& group, const VehicleData& v, const VehicleModelData& m,
                 const VehicleModels& file) {
  if (group == "paint") return v.bodyColor;
  if (group == "accent") return v.cabColor;
  if (isLampGroup(group)) return file.lamp(group).off;
  auto it = m.palette.find(group);
  Color c = it != m.palette.end() ? it->second : Color{0.5f, 0.5f, 0.5f, 1};
  if (group == "glass") {
    if (it == m.palette.end()) c = {0.15f, 0.22f, 0.3f, 1};
    c.a = file.glassOpacity;
  }
  return c;
}

// The rim seen from the right (outer face towards +X): a disc, a hub and spokes.
Mesh rimMesh(const WheelLook& w, float tyreRadius) {
  VehicleMeshBatch batch;
  float face = w.width / 2;
  Mat4 alongX = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(0, 0, 1));
  Mesh disc = *Mesh::cylinder(0.5f, 1.0f, 12);
  Mesh hub = *Mesh::cylinder(0.5f, 1.0f, 8);
  float rim = std::min(w.rimRadius, tyreRadius * 0.95f);
  batch.addMesh(disc, glm::translate(Mat4(1.0f), {face - 0.02f, 0, 0}) * alongX *
                          glm::scale(Mat4(1.0f), {rim * 2, 0.05f, rim * 2}));
  batch.addMesh(hub, glm::translate(Mat4(1.0f), {face + 0.02f, 0, 0}) * alongX *
                         glm::scale(Mat4(1.0f), {rim * 0.7f, 0.08f, rim * 0.7f}));
  for (int i = 0; i < w.spokes; ++i) {
    float a = 360.0f * static_cast<float>(i) / static_cast<float>(w.spokes);
    Mat4 at = glm::rotate(Mat4(1.0f), glm::radians(a), Vec3(1, 0, 0)) *
              glm::translate(Mat4(1.0f), {face + 0.015f, rim * 0.55f, 0});
    batch.addSolid(boxCorners({0.04f, rim * 0.8f, rim * 0.22f}), at);
  }
  return *batch.finish();
}

}  // namespace

Vec3 wheelSpot(const VehicleData& d, int index) {
  // Wheel centres (at full compression) a little below the body's floor: the body clears
  // the road by the tyre's radius and more, so a nose-down landing lands on the tyres.
  float axle = -d.bodySize.y / 2 - 0.3f;
  float x = (index % 2 == 0 ? 1.0f : -1.0f) * d.track / 2;
  float z = (index < 2 ? 1.0f : -1.0f) * d.wheelBase / 2;
  return {x, axle, z};
}

VehicleModel buildVehicleModel(const VehicleData& vehicle, GameObject* root) {
  return buildVehicleModel(vehicle, shippedVehicleModels(), root);
}

namespace {

// What the parts of one vehicle's model are built from and into.
struct ModelBuild {
  const VehicleData& v;
  const VehicleModels& file;
  const VehicleModelData& m;
  GameObject* root;
  VehicleModel& out;
  std::map<std::string, MaterialRef> materials;  // one per colour group, shared by its meshes
};

// One mesh per colour group of `parts` under `parent`, in the order the groups first appear.
void colourGroups(ModelBuild& b, const std::vector<ModelPart>& parts, GameObject* parent,
                  std::map<std::string, MeshRenderer*>& groups) {
  std::vector<std::string> order;
  std::map<std::string, VehicleMeshBatch> batches;
  for (const ModelPart& p : parts) {
    if (!batches.contains(p.group)) order.push_back(p.group);
    float cell = p.group == "paint" || p.group == "accent" ? b.m.dentCell : 0.0f;
    addPart(batches[p.group], p, Vec3(0.0f), cell);
  }
  for (const std::string& g : order) {
    VehicleMeshBatch& batch = batches[g];
    b.out.triangles += batch.triangles();
    MaterialRef& material = b.materials[g];
    if (!material) material = makeMaterial(b.m.vehicle + " " + g, groupColor(g, b.v, b.m, b.file));
    groups[g] = meshObject(g, parent, batch.finish(), material);
  }
}

// The body, and the light bar on its own object on the roof.
void body(ModelBuild& b) {
  colourGroups(b, b.m.parts, b.root, b.out.groups);
  for (const char* g : {"paint", "accent"}) {
    if (auto it = b.out.groups.find(g); it != b.out.groups.end())
      b.out.dentable.push_back(it->second->getComponent<MeshFilter>());
  }
  if (auto it = b.out.groups.find("paint"); it != b.out.groups.end()) b.out.paint = it->second;
  std::map<std::string, MeshRenderer*> barGroups;
  if (b.v.policeLights) {
    b.out.lightBar = GameObject::create("LightBar", b.root);
    b.out.lightBar->transform().setLocalPosition(b.m.roofLights);
    colourGroups(b, b.file.lightBar, b.out.lightBar, barGroups);
  }
}

// A small light at each lamp of `group`, just behind its glass (or over each police lamp),
// and the lamp's material glowing with them.
std::vector<Light*> lampLights(ModelBuild& b, const std::string& group,
                               const std::vector<ModelPart>& parts, GameObject* parent,
                               const Vec3& nudge, float fullIntensity) {
  std::vector<Light*> lights;
  LampLook look = b.file.lamp(group);
  for (const ModelPart& p : parts) {
    if (p.group != group) continue;
    for (const Vec3& c : centres(p, Vec3(0.0f)))
      lights.push_back(lampLight(parent, group + "Light", c + nudge, look, 0));
  }
  auto mat = b.materials.find(group);
  if (!lights.empty() && mat != b.materials.end()) {
    LampGlow& glow = b.root->addComponent<LampGlow>();
    glow.material = mat->second;
    glow.offColor = look.off;
    glow.onColor = look.on;
    glow.fullIntensity = fullIntensity;
    for (Light* l : lights)
      glow.lights.emplace_back(l);
  }
  return lights;
}

void lamps(ModelBuild& b) {
  VehicleModel& out = b.out;
  out.brakeLights =
      lampLights(b, "brake", b.m.parts, b.root, {0, 0, -0.12f}, kDrivingLampIntensity);
  out.reverseLights =
      lampLights(b, "reverse", b.m.parts, b.root, {0, 0, -0.12f}, kDrivingLampIntensity);
  if (out.lightBar == nullptr) return;
  out.redLights = lampLights(b, "policeRed", b.file.lightBar, out.lightBar, {0, 0.15f, 0},
                             kPoliceLampIntensity);
  out.blueLights = lampLights(b, "policeBlue", b.file.lightBar, out.lightBar, {0, 0.15f, 0},
                              kPoliceLampIntensity);
  // Police lights flash at a steady brightness; the flash pattern only switches them.
  for (Light* l : out.redLights)
    l->intensity = kPoliceLampIntensity;
  for (Light* l : out.blueLights)
    l->intensity = kPoliceLampIntensity;
}

// Every sticker surface in one mesh, shown in the first design.
void stickers(ModelBuild& b) {
  const VehicleModelData& m = b.m;
  if (m.stickerParts.empty() || m.stickerDesigns.empty()) return;
  VehicleMeshBatch batch;
  for (const ModelPart& p : m.stickerParts)
    addPart(batch, p, Vec3(0.0f), 0);
  for (std::size_t i = 0; i < m.stickerDesigns.size(); ++i)
    b.out.stickerDesigns.push_back(
        makeMaterial(m.vehicle + " sticker " + std::to_string(i), m.stickerDesigns[i]));
  b.out.triangles += batch.triangles();
  b.out.stickers = meshObject("Stickers", b.root, batch.finish(), b.out.stickerDesigns.front());
}

// A tyre of the physics wheel's radius and a rim, mirrored on the left; the extra axles'
// wheels only roll.
void wheels(ModelBuild& b) {
  const VehicleModelData& m = b.m;
  const float radius = WheelSetting{}.Radius;
  MeshRef tyre = Mesh::cylinder(radius, m.wheels.width, 16);
  auto rimRight = std::make_shared<Mesh>(rimMesh(m.wheels, radius));
  VehicleMeshBatch mirror;
  mirror.addMesh(*rimRight, glm::scale(Mat4(1.0f), {-1, 1, 1}));
  MeshRef rimLeft = mirror.finish();
  rimRight->recalculateBounds();
  MaterialRef tyreMaterial = makeMaterial(m.vehicle + " tyre", groupColor("tyre", b.v, m, b.file));
  MaterialRef rimMaterial =
      makeMaterial(m.vehicle + " rim", groupColor(m.wheels.rimGroup, b.v, m, b.file));
  auto wheel = [&](const std::string& name, const Vec3& at) {
    GameObject* w = GameObject::create(name, b.root);
    w->transform().setLocalPosition(at);
    MeshRenderer* t = meshObject("Tyre", w, tyre, tyreMaterial);
    t->transform().setLocalEulerAngles({0, 0, 90});
    meshObject("Rim", w, at.x >= 0 ? rimRight : rimLeft, rimMaterial);
    b.out.triangles += (tyre->indices.size() + rimRight->indices.size()) / 3;
    return &w->transform();
  };
  const char* names[4] = {"WheelFR", "WheelFL", "WheelBR", "WheelBL"};
  for (int i = 0; i < 4; ++i)
    b.out.wheels[static_cast<std::size_t>(i)] = wheel(names[i], wheelSpot(b.v, i));
  if (m.extraAxles.empty()) return;
  WheelSpin& spin = b.root->addComponent<WheelSpin>();
  spin.radius = radius;
  float y = wheelSpot(b.v, 0).y - kRestDrop;
  for (float z : m.extraAxles) {
    for (float x : {b.v.track / 2, -b.v.track / 2}) {
      Transform* t = wheel("RollingWheel", {x, y, z});
      b.out.rollingWheels.push_back(t);
      spin.wheels.emplace_back(t);
    }
  }
}

// The crew: ape characters standing in the cab, seen through its windows.
void crew(ModelBuild& b) {
  if (b.m.crew.empty()) return;
  CharacterBuilder builder(CharacterLooks::load(Content::file("characters.json")));
  for (const CrewSeat& seat : b.m.crew) {
    GameObject* ape = builder.build(seat.look, b.root);
    ape->transform().setLocalPosition(seat.at);
    ape->transform().setLocalEulerAngles({0, seat.yaw, 0});
    ape->transform().setLocalScale(Vec3(seat.scale));
    b.out.crew.push_back(ape);
  }
}

}  // namespace

VehicleModel buildVehicleModel(const VehicleData& v, const VehicleModels& file, GameObject* root) {
  VehicleModel out;
  out.root = root;
  VehicleModelData fallback;
  const VehicleModelData* found = file.find(v.name);
  if (found == nullptr) {
    Log::warn("vehicle_models.json has no model of vehicle \"", v.name,
              "\"; it is drawn as plain boxes");
    fallback = plainModel(v);
    found = &fallback;
  }
  out.cargo = found->cargo;
  ModelBuild b{v, file, *found, root, out, {}};
  body(b);
  lamps(b);
  stickers(b);
  wheels(b);
  crew(b);
  return out;
}

}  // namespace ape
