#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_ui_pass.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"
#include "platform/render/window.h"

namespace ape {
namespace {

constexpr int kMaxPointLights = 8;

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFogOn;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPos[i] - vWorld;
    float dist = length(toLight);
    float fade = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
    light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(dist, 1e-4)), 0.0);
  }
  vec3 c = uColor.rgb * light;
  if (uFogOn == 1) {
    float f = clamp((length(vWorld - uCamPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  fragColor = vec4(c, uColor.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCamPos);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.6)) : uHorizon * 0.85;
  fragColor = vec4(c, 1.0);
}
)";

// The particles of one emitter: simulated here, since they are only looks.
struct Particles {
  struct One {
    Vec3 position, velocity;
    float age = 0, life = 1;
  };
  Ref<ParticleEmitter> emitter;
  std::vector<One> alive;
  float owed = 0;
  bool seen = false;
};
constexpr std::size_t kMaxParticlesPerEmitter = 256;

struct GpuMesh {
  std::weak_ptr<Mesh> owner;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::uint64_t version = 0;
};

}  // namespace

struct GLRenderer::Impl {
  GLuint meshProgram = 0;
  GLuint skyProgram = 0;
  GLuint emptyVao = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unique_ptr<GLUiPass> ui;
  std::unordered_map<const Anchor*, Particles> particles;
  std::minstd_rand particleRandom{12345};
  MeshRef billboard;

  // Spawns, moves and ages every emitter's particles by one frame.
  void simulateParticles(float dt) {
    std::uniform_real_distribution<float> spread(-0.5f, 0.5f);
    for (auto& [key, p] : particles)
      p.seen = false;
    for (ParticleEmitter* e : findObjectsOfType<ParticleEmitter>()) {
      if (!e->isActiveAndEnabled()) continue;
      Particles& p = particles[e->anchor().get()];
      p.emitter = e;
      p.seen = true;
      if (e->emitting && e->rate > 0) {
        p.owed += e->rate * dt;
        Vec3 at = e->transform().position();
        while (p.owed >= 1.0f && p.alive.size() < kMaxParticlesPerEmitter) {
          p.owed -= 1.0f;
          p.alive.push_back({at + Vec3(spread(particleRandom), 0, spread(particleRandom)) * 0.4f,
                             Vec3(spread(particleRandom), 1.2f, spread(particleRandom)), 0.0f,
                             0.6f + spread(particleRandom) * 0.4f});
        }
        p.owed = std::min(p.owed, 1.0f);
      }
      for (auto& one : p.alive) {
        one.age += dt;
        one.position += one.velocity * dt;
      }
      std::erase_if(p.alive, [](const Particles::One& one) { return one.age >= one.life; });
    }
    std::erase_if(particles, [](const auto& entry) { return !entry.second.seen; });
  }

  GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

  ~Impl() {
    for (auto& [key, m] : meshes)
      release(m);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteProgram(meshProgram);
    glDeleteProgram(skyProgram);
  }

  void release(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }

  // Uploads the mesh when it is new or its vertices changed; returns what to draw.
  GpuMesh* prepare(const MeshRef& mesh, RenderStats& stats) {
    GpuMesh& g = meshes[mesh.get()];
    if (g.owner.lock() != mesh) {
      if (g.vao != 0) release(g);
      g = GpuMesh{};
      g.owner = mesh;
    }
    if (g.vao == 0) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    if (g.version != mesh->version()) {
      std::vector<float> interleaved;
      interleaved.reserve(mesh->vertices.size() * 6);
      for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vec3& p = mesh->vertices[i];
        Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
      }
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                   interleaved.data(), GL_DYNAMIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                   mesh->indices.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                            reinterpret_cast<void*>(3 * sizeof(float)));
      g.count = static_cast<GLsizei>(mesh->indices.size());
      g.version = mesh->version();
      ++stats.meshesUploaded;
    }
    return &g;
  }

  void collectGarbage() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owner.expired()) {
        release(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }
};

GLRenderer::GLRenderer(Window& window) : impl_(std::make_unique<Impl>()), window_(window) {
  impl_->meshProgram = linkProgram(kMeshVertex, kMeshFragment, "mesh pass");
  impl_->skyProgram = linkProgram(kSkyVertex, kSkyFragment, "sky pass");
  glGenVertexArrays(1, &impl_->emptyVao);
  impl_->ui = std::make_unique<GLUiPass>();
  // A unit quad facing -Z: turned with the camera, it faces the viewer.
  impl_->billboard = std::make_shared<Mesh>();
  impl_->billboard->vertices = {
      {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  impl_->billboard->normals.assign(4, Vec3(0, 0, -1));
  impl_->billboard->indices = {0, 2, 1, 0, 3, 2};
  impl_->billboard->recalculateBounds();
}

GLRenderer::~GLRenderer() = default;

void GLRenderer::render() {
  stats_ = {};
  int w = window_.width(), h = window_.height();
  glViewport(0, 0, w, h);
  Camera* camera = Camera::main();
  if (camera == nullptr) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    impl_->ui->draw(w, h, overlay_);
    return;
  }
  const RenderSettingsState& settings = RenderSettings::state();
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  Mat4 viewProj = camera->projectionMatrix(aspect) * camera->viewMatrix();
  Vec3 camPos = camera->transform().position();

  Color bg = camera->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Sky: the camera's own sky material, else the scene's.
  MaterialRef sky = settings.skybox;
  if (auto* box = camera->getComponent<Skybox>(); box != nullptr && box->material) {
    sky = box->material;
  }
  if (sky) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(impl_->skyProgram);
    Mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(impl_->loc(impl_->skyProgram, "uInvViewProj"), 1, GL_FALSE,
                       glm::value_ptr(inv));
    glUniform3fv(impl_->loc(impl_->skyProgram, "uCamPos"), 1, glm::value_ptr(camPos));
    glUniform3f(impl_->loc(impl_->skyProgram, "uTop"), sky->skyTop.r, sky->skyTop.g, sky->skyTop.b);
    glUniform3f(impl_->loc(impl_->skyProgram, "uHorizon"), sky->skyHorizon.r, sky->skyHorizon.g,
                sky->skyHorizon.b);
    glBindVertexArray(impl_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
  }

  // Lights: the first directional light is the sun; point lights nearest the camera.
  Vec3 sunDir = math::normalized(Vec3(-0.3f, -1.0f, 0.4f));
  Vec3 sunColor(0.0f);
  std::vector<Light*> points;
  bool haveSun = false;
  for (Light* l : findObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled()) continue;
    if (l->type == Light::Type::Directional) {
      if (!haveSun) {
        sunDir = l->transform().forward();
        sunColor = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        haveSun = true;
      }
    } else {
      points.push_back(l);
    }
  }
  std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
    return math::distance(a->transform().position(), camPos) <
           math::distance(b->transform().position(), camPos);
  });
  if (points.size() > static_cast<std::size_t>(kMaxPointLights)) points.resize(kMaxPointLights);

  GLuint p = impl_->meshProgram;
  glUseProgram(p);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CW);  // the view's Z flip mirrors the winding (see Camera::viewMatrix)
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUniformMatrix4fv(impl_->loc(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(impl_->loc(p, "uSunDir"), 1, glm::value_ptr(sunDir));
  glUniform3fv(impl_->loc(p, "uSunColor"), 1, glm::value_ptr(sunColor));
  const Color& amb = settings.ambientLight;
  glUniform3f(impl_->loc(p, "uAmbient"), amb.r, amb.g, amb.b);
  glUniform3fv(impl_->loc(p, "uCamPos"), 1, glm::value_ptr(camPos));
  glUniform3f(impl_->loc(p, "uFogColor"), settings.fogColor.r, settings.fogColor.g,
              settings.fogColor.b);
  glUniform2f(impl_->loc(p, "uFogRange"), settings.fogStart, settings.fogEnd);
  glUniform1i(impl_->loc(p, "uFogOn"), settings.fog ? 1 : 0);
  glUniform1i(impl_->loc(p, "uPointCount"), static_cast<GLint>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string idx = "[" + std::to_string(i) + "]";
    Vec3 pos = points[i]->transform().position();
    Vec3 col =
        Vec3(points[i]->color.r, points[i]->color.g, points[i]->color.b) * points[i]->intensity;
    glUniform3fv(impl_->loc(p, ("uPointPos" + idx).c_str()), 1, glm::value_ptr(pos));
    glUniform3fv(impl_->loc(p, ("uPointColor" + idx).c_str()), 1, glm::value_ptr(col));
    glUniform1f(impl_->loc(p, ("uPointRange" + idx).c_str()), points[i]->range);
  }
  GLint uModel = impl_->loc(p, "uModel");
  GLint uNormal = impl_->loc(p, "uNormalMat");
  GLint uColor = impl_->loc(p, "uColor");

  for (MeshRenderer* r : findObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    auto* filter = r->getComponent<MeshFilter>();
    if (filter == nullptr || !filter->sharedMesh || filter->sharedMesh->indices.empty()) continue;
    GpuMesh* g = impl_->prepare(filter->sharedMesh, stats_);
    Mat4 model = r->transform().localToWorldMatrix();
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
    Color c = r->material ? r->material->color : Color::white();
    glUniform4f(uColor, c.r, c.g, c.b, c.a);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  // Particles last, blended over the scene without writing depth.
  impl_->simulateParticles(Time::deltaTime());
  if (!impl_->particles.empty()) {
    GpuMesh* quad = impl_->prepare(impl_->billboard, stats_);
    glDepthMask(GL_FALSE);
    glBindVertexArray(quad->vao);
    Quat facing = camera->transform().rotation();
    for (const auto& [key, p] : impl_->particles) {
      if (!p.emitter) continue;
      Color c = p.emitter->startColor;
      for (const Particles::One& one : p.alive) {
        float t = one.age / one.life;
        float size = 0.3f + 0.6f * t;
        Mat4 model = glm::translate(Mat4(1.0f), one.position) * glm::mat4_cast(facing) *
                     glm::scale(Mat4(1.0f), Vec3(size));
        glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniform4f(uColor, c.r, c.g, c.b, c.a * (1.0f - t) * 0.8f);
        glDrawElements(GL_TRIANGLES, quad->count, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
      }
    }
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
  impl_->collectGarbage();
  glFrontFace(GL_CCW);
  impl_->ui->draw(w, h, overlay_);
}

}  // namespace ape
