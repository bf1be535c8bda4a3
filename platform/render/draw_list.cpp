#include "platform/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"

namespace ape {
namespace {

// The six planes of the view volume (normal towards the inside, w the offset), from the
// rows of the view-projection matrix.
std::array<Vec4, 6> frustumPlanes(const Mat4& m) {
  Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
  Vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
  Vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  std::array<Vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& p : planes) {
    float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (len > 0) p /= len;
  }
  return planes;
}

bool sphereInside(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
  for (const Vec4& p : planes) {
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
  }
  return true;
}

bool lit(const Light& l) {
  return l.intensity > 0 && (l.color.r > 0 || l.color.g > 0 || l.color.b > 0) && l.range > 0;
}

}  // namespace

void DrawList::build(Runtime& runtime, float aspect) {
  camera = nullptr;
  sky.reset();
  pointLights.clear();
  opaque.clear();
  transparent.clear();
  shadowCasters.clear();
  shadows = false;
  culled = 0;
  gatherCamera(runtime, aspect);
  if (camera == nullptr) return;
  gatherLights(runtime);
  fitShadow();
  gatherMeshes(runtime);
  sortFrontToBack(camera->farClipPlane);
}

void DrawList::gatherCamera(Runtime& runtime, float aspect) {
  (void)runtime;
  camera = Camera::main();
  if (camera == nullptr) return;
  projection = camera->projectionMatrix(aspect);
  view = camera->viewMatrix();
  viewProjection = projection * view;
  viewPlanes_ = frustumPlanes(viewProjection);
  cameraPosition = camera->transform().position();
  // The camera's own sky material, else the scene's.
  sky = RenderSettings::state().skybox;
  if (auto* box = camera->getComponent<Skybox>(); box != nullptr && box->material) {
    sky = box->material;
  }
}

void DrawList::gatherLights(Runtime& runtime) {
  sunDirection = math::normalized(Vec3(-0.3f, -1.0f, 0.4f));
  sunColor = Vec3(0.0f);
  bool haveSun = false;
  std::vector<std::pair<float, PointLightItem>> points;
  LiveList<Light>::of(runtime).forEach([&](Light& l) {
    if (l.type == Light::Type::Directional) {
      if (!haveSun) {
        sunDirection = l.transform().forward();
        sunColor = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
        haveSun = true;
      }
      return;
    }
    if (!lit(l)) return;  // a dark lamp costs nothing per pixel
    Vec3 at = l.transform().position();
    points.push_back({math::distance(at, cameraPosition),
                      {at, Vec3(l.color.r, l.color.g, l.color.b) * l.intensity, l.range}});
  });
  std::stable_sort(points.begin(), points.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < points.size() && i < static_cast<std::size_t>(kMaxPointLights); ++i)
    pointLights.push_back(points[i].second);
}

void DrawList::gatherMeshes(Runtime& runtime) {
  const std::array<Vec4, 6>& planes = viewPlanes_;
  std::array<Vec4, 6> shadowPlanes = frustumPlanes(shadowViewProjection);
  scratch_.clear();
  LiveList<MeshRenderer>::of(runtime).forEach([&](MeshRenderer& r) {
    MeshRenderer::DrawCache& cache = r.drawCache_;
    if (cache.filterAnchor == nullptr || cache.filterAnchor->object != cache.filter) {
      cache.filter = r.getComponent<MeshFilter>();
      cache.filterAnchor = cache.filter != nullptr ? cache.filter->anchor() : nullptr;
    }
    const MeshFilter* filter = cache.filter;
    if (filter == nullptr || !filter->sharedMesh || filter->sharedMesh->indices.empty()) return;
    const Mesh& mesh = *filter->sharedMesh;
    const Transform& t = r.transform();
    std::uint64_t stamp = t.changeStamp();
    if (!cache.valid || cache.stamp != stamp || cache.parent != t.parent() || cache.mesh != &mesh ||
        cache.meshVersion != mesh.version()) {
      cache.model = t.localToWorldMatrix();
      const Bounds& b = mesh.bounds();
      cache.centre = Vec3(cache.model * Vec4(b.center(), 1.0f));
      float scale = std::max({glm::length(Vec3(cache.model[0])), glm::length(Vec3(cache.model[1])),
                              glm::length(Vec3(cache.model[2]))});
      cache.radius = glm::length(b.max - b.min) * 0.5f * scale;
      Vec3 half = (b.max - b.min) * 0.5f;
      float tall = std::abs(cache.model[0].y) * half.x + std::abs(cache.model[1].y) * half.y +
                   std::abs(cache.model[2].y) * half.z;
      cache.flat = tall < 0.025f;
      cache.mirrored = glm::determinant(glm::mat3(cache.model)) < 0.0f;
      cache.stamp = stamp;
      cache.parent = t.parent();
      cache.mesh = &mesh;
      cache.meshVersion = mesh.version();
      cache.valid = true;
    }
    bool inView = sphereInside(planes, cache.centre, cache.radius);
    bool inShadowBox = shadows && sphereInside(shadowPlanes, cache.centre, cache.radius);
    // A flat horizontal mesh could only shade what lies under it, which nobody sees.
    bool casts = inShadowBox && !cache.flat &&
                 (!r.material || (r.material->color.a >= 1.0f && r.material->castsShadows));
    if (!inView && !casts) {
      ++culled;
      return;
    }
    DrawItem item;
    item.renderer = &r;
    item.mesh = &filter->sharedMesh;
    item.model = &cache.model;
    item.color = r.material ? r.material->color : Color::white();
    item.material = r.material.get();
    item.distance = glm::distance(cache.centre, cameraPosition);
    item.mirrored = cache.mirrored;
    // The shader reads the map a little off the surface (well under a metre), so the
    // box is widened by that much before a mesh is taken to be outside it.
    item.shadowed =
        inShadowBox || (shadows && sphereInside(shadowPlanes, cache.centre, cache.radius + 1.0f));
    for (const PointLightItem& p : pointLights) {
      if (glm::distance(p.position, cache.centre) < p.range + cache.radius) {
        item.pointLit = true;
        break;
      }
    }
    if (casts) shadowCasters.push_back(item);
    if (!inView) {
      ++culled;
      return;
    }
    (item.color.a < 1.0f ? transparent : scratch_).push_back(item);
  });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// The shadow map covers a square of kShadowRadius metres around a point ahead of the
// camera on its level (where a chase camera sees the truck and the street around it),
// looking down the sun. The square moves in whole texels so the shadows' edges do not
// crawl as the camera moves.
void DrawList::fitShadow() {
  constexpr float kShadowRadius = 24.0f;
  constexpr float kAhead = 14.0f;
  constexpr float kDepth = 160.0f;  // metres along the sun from the map's near plane
  if (sunColor.x + sunColor.y + sunColor.z <= 0.0f) return;
  shadows = true;
  shadowRadius = kShadowRadius;
  Vec3 forward = camera->transform().forward();
  Vec3 flat{forward.x, 0.0f, forward.z};
  float len = glm::length(flat);
  flat = len > 1e-3f ? flat / len : Vec3(0.0f);
  Vec3 centre = cameraPosition + flat * kAhead;
  centre.y = cameraPosition.y - 2.0f;
  Vec3 sun = math::normalized(sunDirection);
  Vec3 up = std::abs(sun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Mat4 view = glm::lookAt(Vec3(0.0f), sun, up);
  // Snap the centre to the map's texel grid in the sun's view.
  float texel = 2.0f * kShadowRadius / static_cast<float>(kShadowMapSize);
  Vec3 local = Vec3(view * Vec4(centre, 1.0f));
  local.x = std::floor(local.x / texel) * texel;
  local.y = std::floor(local.y / texel) * texel;
  centre = Vec3(glm::inverse(view) * Vec4(local, 1.0f));
  shadowCentre = centre;
  Mat4 lightView = glm::lookAt(centre - sun * (kDepth * 0.5f), centre, up);
  Mat4 proj =
      glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 0.0f, kDepth);
  shadowViewProjection = proj * lightView;
}

bool DrawList::inView(const Vec3& centre, float radius) const {
  return camera != nullptr && sphereInside(viewPlanes_, centre, radius);
}

void DrawList::sortFrontToBack(float farDistance) {
  // A counting sort on the distance in 256 steps up to the far plane: linear in the number
  // of meshes, and close enough to nearest-first for the depth test to reject most of
  // what is hidden.
  constexpr std::size_t kBuckets = 256;
  bucketCounts_.assign(kBuckets + 1, 0);
  float scale = static_cast<float>(kBuckets - 1) / std::max(farDistance, 1.0f);
  auto bucket = [&](const DrawItem& item) {
    return std::min(kBuckets - 1, static_cast<std::size_t>(std::max(0.0f, item.distance * scale)));
  };
  for (const DrawItem& item : scratch_)
    ++bucketCounts_[bucket(item) + 1];
  for (std::size_t i = 1; i <= kBuckets; ++i)
    bucketCounts_[i] += bucketCounts_[i - 1];
  order_.resize(scratch_.size());
  for (std::uint32_t i = 0; i < scratch_.size(); ++i)
    order_[bucketCounts_[bucket(scratch_[i])]++] = i;
  opaque.reserve(scratch_.size());
  auto underlay = [&](std::uint32_t i) {
    return scratch_[i].material != nullptr && scratch_[i].material->underlay;
  };
  for (std::uint32_t i : order_)
    if (!underlay(i)) opaque.push_back(scratch_[i]);
  for (std::uint32_t i : order_)
    if (underlay(i)) opaque.push_back(scratch_[i]);
}

}  // namespace ape
