/*
 * Draws skinned figures by keeping one GPU copy of each mesh and letting the vertex shader bend it
 * with the bone matrices its renderer supplies. draw() sets the frame-wide uniforms once, then for
 * each live renderer fetches the cached buffers from prepare(), tests a bounding sphere against
 * the view and sets the per-figure uniforms before the draw call. The cache is keyed by mesh
 * address and holds only weak references, so it does not keep a mesh alive; collectGarbage() frees
 * the buffers of meshes that have gone. Construction, drawing and destruction all need the OpenGL
 * context to be current.
 */
#include "platform/render/gl_skinned_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/core/runtime.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace ape {
namespace {

// The four weighted bone matrices are blended before uModel is applied, so bones act in the mesh's
// own space. uSunDir points the way the light travels, hence the minus sign: a normal facing
// straight into the sun gets all of uSunColor, one turned away only uAmbient. uBones needs room
// for SkinnedMesh::kMaxBones matrices, the most draw() uploads.
const char* kSkinnedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBones;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uBones[32];
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uTint;
out vec3 vWorld;
out vec3 vColor;
void main() {
  mat4 skin = uBones[int(aBones.x)] * aWeights.x + uBones[int(aBones.y)] * aWeights.y +
              uBones[int(aBones.z)] * aWeights.z + uBones[int(aBones.w)] * aWeights.w;
  vec4 w = uModel * skin * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(uModel) * mat3(skin) * aNormal);
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
  vWorld = w.xyz;
  vColor = aColor.rgb * uTint.rgb * light;
  gl_Position = uViewProj * w;
}
)";

// Fog grows linearly with distance from the camera: with a range of 10 to 50, a point 30 away is
// an even mix of its colour and the fog's. The 1e-3 floor keeps the division finite when both ends
// of the range are equal.
const char* kSkinnedFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vColor;
out vec4 fragColor;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uFogOn;
void main() {
  vec3 c = vColor;
  if (uFogOn == 1) {
    float f = clamp((length(vWorld - uCamPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    c = mix(c, uFogColor, f);
  }
  fragColor = vec4(c, 1.0);
}
)";

struct GpuSkinned {
  // Weak, so that the cache can tell when the mesh is gone without prolonging its life.
  std::weak_ptr<const SkinnedMesh> owner;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  Vec3 centre{0.0f};  // of the bind pose's bounds, in the mesh's space
  float radius = 0;
};

}  // namespace

struct GLSkinnedPass::Impl {
  GLuint program = 0;
  GLint model = -1, viewProj = -1, bones = -1, sunDir = -1, sunColor = -1, ambient = -1, tint = -1,
        camPos = -1, fogColor = -1, fogRange = -1, fogOn = -1;
  std::unordered_map<const SkinnedMesh*, GpuSkinned> meshes;
  // Used for a renderer without bone matrices, which leaves its mesh in the bind pose.
  std::vector<Mat4> identity = std::vector<Mat4>(SkinnedMesh::kMaxBones, Mat4(1.0f));

  void release(GpuSkinned& g) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteVertexArrays(1, &g.vao);
  }

  // Skinned meshes are built once and never edited: uploaded on first sight.
  GpuSkinned& prepare(const SkinnedMeshRef& mesh, RenderStats& stats) {
    // A mesh seen for the first time gets an empty entry here, and vao == 0 marks it as not
    // uploaded. The owner check catches an entry left by an earlier mesh at the same address; its
    // buffers are released before new ones are made.
    GpuSkinned& g = meshes[mesh.get()];
    if (g.vao != 0 && g.owner.lock() == mesh) return g;
    if (g.vao != 0) release(g);
    g = GpuSkinned{};
    g.owner = mesh;
    std::vector<float> data;
    data.reserve(mesh->vertices.size() * 18);
    for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
      const Vec3& p = mesh->vertices[i];
      // Short or absent arrays are filled in per vertex: normal up, colour white, and full weight
      // on bone 0, so the vertex follows that bone rigidly.
      Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
      Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::white();
      std::array<std::uint8_t, 4> b =
          i < mesh->boneIndices.size() ? mesh->boneIndices[i] : std::array<std::uint8_t, 4>{};
      Vec4 w = i < mesh->boneWeights.size() ? mesh->boneWeights[i] : Vec4(1, 0, 0, 0);
      data.insert(data.end(),
                  {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, static_cast<float>(b[0]),
                   static_cast<float>(b[1]), static_cast<float>(b[2]), static_cast<float>(b[3]),
                   w.x, w.y, w.z, w.w});
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The vertex array object records this binding, as it does the attribute layout below, so
    // draw() only has to bind the vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    // Position 3, normal 3, colour 4, bone indices 4 and weights 4 make 18 floats, or 72 bytes.
    // This order must match both the insertion above and the shader's locations 0 to 4.
    constexpr GLsizei stride = 18 * sizeof(float);
    const int sizes[5] = {3, 3, 4, 4, 4};
    std::size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<std::size_t>(sizes[a]);
    }
    g.count = static_cast<GLsizei>(mesh->indices.size());
    const Bounds b = mesh->bounds();
    g.centre = b.center();
    g.radius = glm::length(b.max - b.min) * 0.5f;
    ++stats.meshesUploaded;
    return g;
  }

  // Erasing returns the next iterator, so the loop steps forward by hand only when an entry is
  // kept.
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

GLSkinnedPass::GLSkinnedPass() : impl_(std::make_unique<Impl>()) {
  Impl& i = *impl_;
  i.program = linkProgram(kSkinnedVertex, kSkinnedFragment, "skinned pass");
  auto loc = [&](const char* name) { return glGetUniformLocation(i.program, name); };
  i.model = loc("uModel");
  i.viewProj = loc("uViewProj");
  i.bones = loc("uBones");
  i.sunDir = loc("uSunDir");
  i.sunColor = loc("uSunColor");
  i.ambient = loc("uAmbient");
  i.tint = loc("uTint");
  i.camPos = loc("uCamPos");
  i.fogColor = loc("uFogColor");
  i.fogRange = loc("uFogRange");
  i.fogOn = loc("uFogOn");
}

GLSkinnedPass::~GLSkinnedPass() {
  for (auto& [key, g] : impl_->meshes)
    impl_->release(g);
  glDeleteProgram(impl_->program);
}

void GLSkinnedPass::draw(const DrawList& frame, RenderStats& stats) {
  Impl& i = *impl_;
  Runtime* runtime = Runtime::currentOrNull();
  if (runtime == nullptr) return;
  auto& live = LiveList<SkinnedMeshRenderer>::of(*runtime);
  if (live.empty()) {
    // With no figures left to draw, the buffers of the last ones still have to be freed.
    i.collectGarbage();
    return;
  }
  const RenderSettingsState& settings = RenderSettings::state();
  glUseProgram(i.program);
  glUniformMatrix4fv(i.viewProj, 1, GL_FALSE, glm::value_ptr(frame.viewProjection));
  glUniform3fv(i.sunDir, 1, glm::value_ptr(frame.sunDirection));
  glUniform3fv(i.sunColor, 1, glm::value_ptr(frame.sunColor));
  glUniform3f(i.ambient, settings.ambientLight.r, settings.ambientLight.g, settings.ambientLight.b);
  glUniform3fv(i.camPos, 1, glm::value_ptr(frame.cameraPosition));
  glUniform3f(i.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
  glUniform2f(i.fogRange, settings.fogStart, settings.fogEnd);
  glUniform1i(i.fogOn, settings.fog ? 1 : 0);
  live.forEach([&](SkinnedMeshRenderer& r) {
    if (!r.mesh || r.mesh->indices.empty()) return;
    // Comes before the view test because the sphere's centre and radius are computed during
    // upload; a figure out of view is therefore still uploaded once.
    GpuSkinned& g = i.prepare(r.mesh, stats);
    Mat4 model = r.transform().localToWorldMatrix();
    // A pose reaches past the bind pose's bounds (a raised arm, a long stride), so the
    // sphere is twice their size and a metre more before a figure counts as out of view;
    // one that is out of view is not posed either.
    float scale = std::max(
        {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    // The scale is the longest of the model matrix's three axes, so uneven scaling cannot shrink
    // the sphere too far. A bind radius of 1 at scale 2 is tested as (1 * 2 + 1) * 2 = 6.
    if (!frame.inView(Vec3(model * Vec4(g.centre, 1.0f)), (g.radius * 2.0f + 1.0f) * scale)) {
      ++stats.charactersCulled;
      return;
    }
    glUniformMatrix4fv(i.model, 1, GL_FALSE, glm::value_ptr(model));
    const std::vector<Mat4>& bones = r.boneMatrices().empty() ? i.identity : r.boneMatrices();
    // Matrices beyond kMaxBones are left out, so the upload stays within the limit the shader
    // array is sized for.
    auto count = static_cast<GLsizei>(std::min<std::size_t>(bones.size(), SkinnedMesh::kMaxBones));
    glUniformMatrix4fv(i.bones, count, GL_FALSE, glm::value_ptr(bones[0]));
    Color tint = r.material ? r.material->color : Color::white();
    glUniform4f(i.tint, tint.r, tint.g, tint.b, tint.a);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  });
  i.collectGarbage();
}

}  // namespace ape
