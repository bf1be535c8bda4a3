#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/gl_frame_timer.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_skinned_pass.h"
#include "platform/render/gl_ui_pass.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/particle_simulation.h"
#include "platform/render/procedural_texture.h"
#include "platform/render/render_output.h"
#include "platform/render/render_settings.h"
#include "platform/render/skybox.h"
#include "platform/render/window.h"
#include "platform/ui/ui_transition.h"

namespace ape {
namespace {

bool softwareRasteriser() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (name == nullptr) return false;
  std::string renderer = name;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
    if (renderer.find(soft) != std::string::npos) return true;
  return false;
}

// Mesh pass. The sun's angle is worked out per vertex (on the flat faces that make up most
// of the scene that is exact, and diffuse light on the curved ones barely differs); point
// lights, the shadow and fog are per pixel. A software rasteriser pays for every value
// handed from the vertex to the pixel stage and every texture tap, so the pixel stage
// gets as few as each variant needs: the world position only where point lights are
// lit, the distance to the camera as a vector (interpolated exactly) for the fog.
// The point-light loop is compiled only into the variant used for meshes a lit point
// light reaches.
const char* kMeshVertex = R"(
invariant gl_Position;  // a lamp-lit mesh is drawn twice and must land on the same depths
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uSunDir;
uniform vec3 uCamPos;
out vec3 vEye;
out float vSunDot;
#ifdef SHADOWS
uniform mat4 uShadowMat;
uniform float uShadowOffset;
out vec3 vShadow;
#endif
#ifdef POINT_LIGHTS
out vec3 vWorld;
out vec3 vNormal;
#endif
#ifdef DETAIL
uniform float uDetailScale;
out vec2 vUv;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vEye = w.xyz - uCamPos;
  vec3 n = normalize(uNormalMat * aNormal);
  float d = dot(n, -uSunDir);
  vSunDot = d;
#ifdef SHADOWS
  // The shadow map is read a little off the surface, along the normal of its sunlit
  // side and more so the more it slants from the sun: no self-shadowing stripes, and
  // the offset is too small to lift a shadow off the object that casts it.
  vec3 towardSun = d >= 0.0 ? n : -n;
  float slant = sqrt(max(1.0 - d * d, 0.0));
  vShadow = (uShadowMat * vec4(w.xyz + towardSun * (uShadowOffset * (0.3 + slant)), 1.0)).xyz;
#endif
#ifdef POINT_LIGHTS
  vWorld = w.xyz;
  vNormal = n;
#endif
#ifdef DETAIL
  // The detail map lies on the ground plane for upward faces, else upright on the wall.
  vUv = (abs(n.y) > 0.5 ? w.xz : vec2(w.x + w.z, w.y)) * uDetailScale;
#endif
  gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(
in vec3 vEye;
in float vSunDot;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uAmbient;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform vec2 uFogRamp;  // fog share = distance * x + y, before clamping
uniform int uFogOn;
#ifdef POINT_LIGHTS
in vec3 vWorld;
in vec3 vNormal;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
#endif
#ifdef DETAIL
in vec2 vUv;
uniform sampler2D uDetail;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform int uShadowOn;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
// How much sun reaches this point: one bilinear compare of the shadow map (a soft edge a
// texel wide), fading out towards the map's border.
float sunShare() {
  vec3 p = vShadow;
  if (uShadowOn == 0 || p.z >= 1.0) return 1.0;
  vec2 edge = abs(p.xy * 2.0 - 1.0);
  float fade = clamp((max(edge.x, edge.y) - 0.85) * 6.67, 0.0, 1.0);
  if (fade >= 1.0) return 1.0;
  float s = texture(uShadowMap, vec3(p.xy, p.z - 0.0002));
  return mix(s, 1.0, fade);
}
#endif
void main() {
  // The side facing the camera is the one lit (double-sided sheets show both).
  float facing = max(gl_FrontFacing ? vSunDot : -vSunDot, 0.0);
#ifdef SHADOWS
  if (facing > 0.0) facing *= sunShare();
#endif
  vec3 light = uAmbient + uSunColor * facing;
#ifdef POINT_LIGHTS
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  for (int i = 0; i < uPointCount; ++i) {
    vec3 toLight = uPointPos[i] - vWorld;
    float dist = length(toLight);
    float fade = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
    light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(dist, 1e-4)), 0.0);
  }
#endif
  vec3 c = uColor.rgb * light;
#ifdef DETAIL
  c *= 0.6 + 0.8 * texture(uDetail, vUv).r;  // mid-grey leaves the colour as it is
#endif
  if (uFogOn == 1) c = mix(c, uFogColor, clamp(length(vEye) * uFogRamp.x + uFogRamp.y, 0.0, 1.0));
  fragColor = vec4(c, uColor.a);
}
)";

// Shadow pass: depth only, from the sun.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModelLight;
void main() { gl_Position = uModelLight * vec4(aPos, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Sky: one triangle over the screen at the far plane, drawn after the opaque meshes with
// the depth test, so only the pixels nothing covers are shaded. The view ray is
// interpolated from the corners instead of unprojected per pixel.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec4 vFar;
out vec4 fragColor;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform int uFogOn;
// With fog the sky turns into the fog's colour towards the horizon and is the fog's colour
// at and below it, where the fogged far ground ends: no band between ground and sky.
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - uCamPos);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 c = mix(uHorizon, uTop, pow(up, 0.6));
  if (uFogOn == 1) c = mix(uFogColor, c, smoothstep(0.0, 0.18, dir.y));
  else if (dir.y < 0.0) c = uHorizon;
  fragColor = vec4(c, 1.0);
}
)";

// A rectangle of the view in pixels, from its lower left corner as glScissor takes it.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// The pixels of a w x h view that the lit point lights can reach: the screen bounds of the
// cubes around their range spheres, a pixel wider on every side (a light adds nothing
// beyond its range). The whole view when a cube reaches behind the camera; empty when no
// light is lit or none is in view.
PixelRect pointLightReach(const DrawList& l, int w, int h) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const PointLightItem& p : l.pointLights) {
    for (int corner = 0; corner < 8; ++corner) {
      Vec3 at = p.position +
                p.range * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
      Vec4 clip = l.viewProjection * Vec4(at, 1.0f);
      if (clip.w <= 1e-4f) return {0, 0, w, h};
      float px = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(w);
      float py = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(h);
      x0 = std::min(x0, px), x1 = std::max(x1, px);
      y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
  }
  if (x0 > x1) return {};
  int left = std::max(0, static_cast<int>(std::floor(std::max(x0, -1.0f))) - 1);
  int bottom = std::max(0, static_cast<int>(std::floor(std::max(y0, -1.0f))) - 1);
  int right = std::min(w, static_cast<int>(std::ceil(std::min(x1, w + 1.0f))) + 1);
  int top = std::min(h, static_cast<int>(std::ceil(std::min(y1, h + 1.0f))) + 1);
  if (right <= left || top <= bottom) return {};
  return {left, bottom, right - left, top - bottom};
}

// Which faces a pass draws, item by item: back faces are culled except for double-sided
// materials, and a mirrored mesh has its front faces wound the other way. Culling is off
// again, and the pass's winding set, when the pass ends.
class FaceCulling {
 public:
  explicit FaceCulling(GLenum frontFace) : front_(frontFace) {
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(front_);
  }
  ~FaceCulling() {
    glDisable(GL_CULL_FACE);
    glFrontFace(front_);
  }
  FaceCulling(const FaceCulling&) = delete;
  FaceCulling& operator=(const FaceCulling&) = delete;

  void set(const DrawItem& item) {
    const bool cull = item.material == nullptr || !item.material->doubleSided;
    if (cull != culling_) {
      if (cull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      culling_ = cull;
    }
    if (item.mirrored != mirrored_) {
      glFrontFace(item.mirrored ? (front_ == GL_CW ? GL_CCW : GL_CW) : front_);
      mirrored_ = item.mirrored;
    }
  }

 private:
  GLenum front_;
  bool culling_ = false;
  bool mirrored_ = false;
};

// Hands the frame's commands to the driver in parts. A software rasteriser's threads fill
// only what has been flushed to them, and otherwise start on a frame when it is swapped:
// in parts, they fill the first meshes while this thread still works out and sends the
// rest. A part is handed over once it holds `every` draws and fewer than kInFlight parts
// are still being filled (a fence marks the end of each), so the threads always have the
// next part queued while few are held at once: each part in flight holds about a megabyte
// of the driver's binning memory. 0 flushes nothing.
class HandOff {
 public:
  static constexpr int kInFlight = 3;

  HandOff() = default;
  HandOff(const HandOff&) = delete;
  HandOff& operator=(const HandOff&) = delete;
  ~HandOff() { finish(); }

  void start(int every) {
    finish();
    every_ = every;
    count_ = 0;
  }
  void drew(RenderStats& stats) {
    if (every_ <= 0 || ++count_ < every_) return;
    while (pending_ > 0 && glClientWaitSync(parts_[0], 0, 0) != GL_TIMEOUT_EXPIRED) {
      glDeleteSync(parts_[0]);  // filled: the oldest part is done with
      std::copy(parts_.begin() + 1, parts_.end(), parts_.begin());
      --pending_;
    }
    if (pending_ >= kInFlight) return;  // go on adding to this part
    parts_[pending_++] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    ++stats.flushes;
    count_ = 0;
  }
  // At the end of the frame: the swap hands over the rest.
  void finish() {
    for (int i = 0; i < pending_; ++i)
      glDeleteSync(parts_[i]);
    pending_ = 0;
    every_ = 0;
  }

 private:
  int every_ = 0;
  int count_ = 0;
  std::array<GLsync, kInFlight> parts_{};
  int pending_ = 0;
};

struct GpuMesh {
  std::weak_ptr<Mesh> owner;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::uint64_t version = 0;
};

// A linked mesh program and the places of its uniforms.
struct MeshProgram {
  GLuint id = 0;
  GLint model = -1, normal = -1, color = -1, viewProj = -1, sunDir = -1, sunColor = -1;
  GLint ambient = -1, camPos = -1, fogColor = -1, fogRamp = -1, fogOn = -1, pointCount = -1;
  GLint shadowMat = -1, shadowOffset = -1, shadowOn = -1, shadowTexel = -1, shadowMap = -1;
  GLint detailScale = -1, detail = -1;
  GLint pointPos[DrawList::kMaxPointLights]{}, pointColor[DrawList::kMaxPointLights]{};
  GLint pointRange[DrawList::kMaxPointLights]{};

  void link(bool pointLights, bool detailMap, bool shadows) {
    std::string header =
        std::string("#version 330 core\n") + (pointLights ? "#define POINT_LIGHTS 1\n" : "") +
        (detailMap ? "#define DETAIL 1\n" : "") + (shadows ? "#define SHADOWS 1\n" : "");
    std::string vertex = header + kMeshVertex, fragment = header + kMeshFragment;
    std::string what = std::string("mesh pass") + (pointLights ? " (point lights)" : "") +
                       (detailMap ? " (detail map)" : "") + (shadows ? " (shadows)" : "");
    id = linkProgram(vertex.c_str(), fragment.c_str(), what.c_str());
    auto at = [&](const std::string& name) { return glGetUniformLocation(id, name.c_str()); };
    model = at("uModel");
    normal = at("uNormalMat");
    color = at("uColor");
    viewProj = at("uViewProj");
    sunDir = at("uSunDir");
    sunColor = at("uSunColor");
    ambient = at("uAmbient");
    camPos = at("uCamPos");
    fogColor = at("uFogColor");
    fogRamp = at("uFogRamp");
    fogOn = at("uFogOn");
    pointCount = at("uPointCount");
    shadowMat = at("uShadowMat");
    shadowOffset = at("uShadowOffset");
    shadowOn = at("uShadowOn");
    shadowTexel = at("uShadowTexel");
    shadowMap = at("uShadowMap");
    detailScale = at("uDetailScale");
    detail = at("uDetail");
    for (int i = 0; i < DrawList::kMaxPointLights; ++i) {
      std::string idx = "[" + std::to_string(i) + "]";
      pointPos[i] = at("uPointPos" + idx);
      pointColor[i] = at("uPointColor" + idx);
      pointRange[i] = at("uPointRange" + idx);
    }
  }
};

// The sun's depth map, drawn each frame before the meshes. Its 16-bit depths step 2.4 mm
// over the map's 160 m, far finer than the receivers' offset; 24 bits cost 2 MB more.
struct ShadowMap {
  GLuint program = 0, fbo = 0, depth = 0;
  GLint modelLight = -1;
  bool ready = false;

  void create() {
    program = linkProgram(kShadowVertex, kShadowFragment, "shadow pass");
    modelLight = glGetUniformLocation(program, "uModelLight");
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, DrawList::kShadowMapSize,
                 DrawList::kShadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ready) Log::warn("render: no shadow map framebuffer, drawing without sun shadows");
  }

  ~ShadowMap() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &depth);
    glDeleteProgram(program);
  }
};

// An offscreen colour buffer, with a depth buffer and samples if asked, that the scene is
// drawn or resolved into. ensure() makes it on first use and again when the size asked for
// changes (or, with growOnly, only when it is too small: smaller sizes then use part of it).
struct RenderTarget {
  int samples = 0;  // 0: one sample per pixel
  bool withDepth = true;
  bool growOnly = false;
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;  // the buffers' size

  // True with the target made for w x h (and bound), false without one (nothing bound).
  bool ensure(int w, int h) {
    bool fits = growOnly ? w <= width && h <= height : w == width && h == height;
    if (fbo != 0 && fits) {
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      return true;
    }
    if (create(w, h)) return true;
    release();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return false;
  }

  void release() {
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (color != 0) glDeleteRenderbuffers(1, &color);
    if (depth != 0) glDeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
  }

  ~RenderTarget() { release(); }

 private:
  static void storage(int samples, GLenum format, int w, int h) {
    if (samples > 0) {
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    }
  }

  bool create(int w, int h) {
    release();
    if (w <= 0 || h <= 0) return false;
    width = w;
    height = h;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    storage(samples, GL_RGBA8, w, h);
    if (withDepth) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      storage(samples, GL_DEPTH_COMPONENT24, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (withDepth) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
              glGetError() == GL_NO_ERROR;
    if (!ok) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
  }
};

// The scene is drawn into a multisampled target of its size and resolved before the
// interface, so edges are smoothed and the window's own pixels (read by screenshots) are
// plain ones. Without multisampling the scene goes straight into the window.
struct SceneTarget {
  static constexpr int kSamples = 4;
  RenderTarget buffers;
  bool wanted = true;
  bool unavailable = false;

  // Binds the target for a frame of w x h; false (and the window bound) without one.
  bool bind(int w, int h) {
    if (unavailable || !wanted) return false;
    if (buffers.fbo == 0) {
      GLint most = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &most);
      buffers.samples = std::min(kSamples, static_cast<int>(most));
    }
    if (buffers.samples < 2 || !buffers.ensure(w, h)) {
      unavailable = true;
      buffers.release();
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      Log::warn("render: no multisampled target, drawing without multisampling");
      return false;
    }
    return true;
  }

  // Averages the samples into `into` (the window's back buffer by default, or a target at
  // least as large) and binds the window.
  void resolve(GLuint into = 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffers.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
    glBlitFramebuffer(0, 0, buffers.width, buffers.height, 0, 0, buffers.width, buffers.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void release() { buffers.release(); }
  GLuint fbo() const { return buffers.fbo; }
};

// The scene at a scale below the window's: drawn (or resolved) into the lower left corner
// of this smaller target, then stretched over the whole window with a linear filter. The
// view's aspect comes from the window, so the picture is softer but never stretched. The
// target is made for the first scale asked for (the governor's first step down is its
// largest) and smaller scales use part of it: a new pair of buffers for every step would
// leave the freed ones in the heap, megabytes each time. (Drawing the scene into the
// window's corner with the window's depth buffer instead, and copying it out, saved the
// depth buffer but cost 0.7 ms a frame at scale 0.5 on two software rasteriser threads.)
struct ScaledTarget {
  RenderTarget buffer{0, true, true};
  int usedWidth = 0, usedHeight = 0;  // the part this frame's scene fills
  bool unavailable = false;

  // Binds the target for a scene of w x h; false (and nothing bound) without one.
  bool bind(int w, int h) {
    if (unavailable) return false;
    usedWidth = w;
    usedHeight = h;
    if (buffer.ensure(w, h)) return true;
    unavailable = true;
    Log::warn("render: no target for a scaled scene, drawing it at the window's size");
    return false;
  }

  // Stretches the scene over the window's w x h and binds the window.
  void present(int w, int h) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.fbo);
    // The filter reads a texel past the scene's last row and column: in part of the
    // target those hold an older frame, so they get copies of the edge first, as a target
    // of the scene's own size would give.
    if (usedHeight < buffer.height || usedWidth < buffer.width) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, buffer.fbo);
      int top = usedHeight;
      if (usedHeight < buffer.height) {
        glBlitFramebuffer(0, usedHeight - 1, usedWidth, usedHeight, 0, usedHeight, usedWidth,
                          usedHeight + 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        ++top;
      }
      if (usedWidth < buffer.width) {
        glBlitFramebuffer(usedWidth - 1, 0, usedWidth, top, usedWidth, 0, usedWidth + 1, top,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
      }
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, usedWidth, usedHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  GLuint fbo() const { return buffer.fbo; }
};

}  // namespace

// A procedural texture on the GPU; id 0 for a name no texture has.
struct GpuTexture {
  GLuint id = 0;
  float scale = 1.0f;  // tiles per metre
};

struct GLRenderer::Impl {
  ShadowMap shadow;
  // The mesh programs: sun, ambient and fog, with or without the point-light loop, a
  // detail map and the shadow-map lookup (see variant()).
  MeshProgram programs[8];
  std::unordered_map<std::string, GpuTexture> textures;
  SceneTarget target;
  ScaledTarget scaled;
  // This frame's quality switches (RenderQuality): the sun's shadows and the detail maps.
  bool shadowsOn = true;
  bool detailOn = true;
  GLuint skyProgram = 0;
  GLint skyInvViewProj = -1, skyCamPos = -1, skyTop = -1, skyHorizon = -1;
  GLint skyFogColor = -1, skyFogOn = -1;
  GLuint emptyVao = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unique_ptr<GLUiPass> ui;
  std::unique_ptr<GLSkinnedPass> skinned;  // characters, posed on the GPU
  std::unique_ptr<GLFrameTimer> timer;     // made when GPU timing is first used
  MeshRef billboard;
  DrawList list;
  HandOff handOff;

  ~Impl() {
    for (auto& [key, m] : meshes)
      release(m);
    glDeleteVertexArrays(1, &emptyVao);
    for (MeshProgram& m : programs)
      glDeleteProgram(m.id);
    for (auto& [name, t] : textures)
      glDeleteTextures(1, &t.id);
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
    if (g.version != mesh->version()) upload(*mesh, g, stats);
    return &g;
  }

  void upload(const Mesh& mesh, GpuMesh& g, RenderStats& stats) {
    std::vector<float> interleaved;
    interleaved.reserve(mesh.vertices.size() * 6);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
      const Vec3& p = mesh.vertices[i];
      Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
      interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    g.count = static_cast<GLsizei>(mesh.indices.size());
    g.version = mesh.version();
    ++stats.meshesUploaded;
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

  // The frame's camera, sun, fog and point lights into a mesh program.
  void useMeshProgram(const MeshProgram& m) {
    const DrawList& l = list;
    const RenderSettingsState& settings = RenderSettings::state();
    glUseProgram(m.id);
    glUniformMatrix4fv(m.viewProj, 1, GL_FALSE, glm::value_ptr(l.viewProjection));
    glUniform3fv(m.sunDir, 1, glm::value_ptr(l.sunDirection));
    glUniform3fv(m.sunColor, 1, glm::value_ptr(l.sunColor));
    const Color& amb = settings.ambientLight;
    glUniform3f(m.ambient, amb.r, amb.g, amb.b);
    glUniform3fv(m.camPos, 1, glm::value_ptr(l.cameraPosition));
    glUniform3f(m.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
    // Fog grows from nothing at fogStart to full at fogEnd.
    float fogSpan = std::max(settings.fogEnd - settings.fogStart, 1e-3f);
    glUniform2f(m.fogRamp, 1.0f / fogSpan, -settings.fogStart / fogSpan);
    glUniform1i(m.fogOn, settings.fog ? 1 : 0);
    bool shadows = l.shadows && shadow.ready && shadowsOn;
    glUniform1i(m.shadowOn, shadows ? 1 : 0);
    glUniform1i(m.shadowMap, 1);
    if (shadows) {
      // Clip space to the map's 0..1 texture and depth range.
      Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
      Mat4 toMap = bias * l.shadowViewProjection;
      float texel = 1.0f / static_cast<float>(DrawList::kShadowMapSize);
      glUniformMatrix4fv(m.shadowMat, 1, GL_FALSE, glm::value_ptr(toMap));
      glUniform1f(m.shadowTexel, texel);
      glUniform1f(m.shadowOffset, 1.5f * 2.0f * l.shadowRadius * texel);
    }
    if (m.pointCount < 0) return;
    glUniform1i(m.pointCount, static_cast<GLint>(l.pointLights.size()));
    for (std::size_t i = 0; i < l.pointLights.size(); ++i) {
      const PointLightItem& p = l.pointLights[i];
      glUniform3fv(m.pointPos[i], 1, glm::value_ptr(p.position));
      glUniform3fv(m.pointColor[i], 1, glm::value_ptr(p.color));
      glUniform1f(m.pointRange[i], p.range);
    }
  }

  void drawMesh(const MeshProgram& m, const Mat4& model, const Color& c, GpuMesh& g,
                RenderStats& stats) {
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(m.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(m.normal, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4f(m.color, c.r, c.g, c.b, c.a);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  }

  // The GPU copy of a material's procedural texture, made on first use; nullptr for a
  // material without one (or naming none that exists).
  const GpuTexture* detailOf(const Material* material) {
    if (!detailOn || material == nullptr || material->texture.empty()) return nullptr;
    auto [it, added] = textures.try_emplace(material->texture);
    if (added) {
      ProceduralTexture t = makeProceduralTexture(material->texture);
      if (t.texels.empty()) {
        Log::warn("render: no procedural texture \"", material->texture, "\"");
        return nullptr;
      }
      glGenTextures(1, &it->second.id);
      glBindTexture(GL_TEXTURE_2D, it->second.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.size, t.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                   t.texels.data());
      glGenerateMipmap(GL_TEXTURE_2D);
      // One mip level per pixel: blending two levels doubles the taps of a software
      // rasteriser, and on a fine grain the step between levels does not show.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      glBindTexture(GL_TEXTURE_2D, 0);
      it->second.scale = 1.0f / t.metres;
    }
    return it->second.id != 0 ? &it->second : nullptr;
  }

  // The mesh program of a variant: with the point-light loop or not, with a detail map or
  // not, reading the shadow map or not (a mesh outside the map's box is in full sun: its
  // pixels would only read 1 from the map).
  static int slotOf(bool pointLights, bool detailMap, bool shadows) {
    return (pointLights ? 4 : 0) + (detailMap ? 2 : 0) + (shadows ? 1 : 0);
  }
  MeshProgram& variant(bool pointLights, bool detailMap, bool shadows) {
    return programs[slotOf(pointLights, detailMap, shadows)];
  }

  // Draws `items` in their order (nearest first, so the depth test rejects what is hidden),
  // switching to the variant each one needs; a program gets the frame's uniforms the first
  // time it is used. `lit` is what the point lights reach of the w x h view.
  void drawItems(const std::vector<DrawItem>& items, const PixelRect& lit, int w, int h,
                 RenderStats& stats) {
    bool ready[8] = {};
    const MeshProgram* current = nullptr;
    const GpuTexture* bound = nullptr;
    auto draw = [&](const DrawItem& item, const GpuTexture* detail, bool pointLit) {
      int slot = slotOf(pointLit, detail != nullptr, item.shadowed && shadowsOn);
      MeshProgram& m = programs[slot];
      if (!ready[slot]) {
        useMeshProgram(m);
        glUniform1i(m.detail, 2);
        ready[slot] = true;
      } else if (current != &m) {
        glUseProgram(m.id);
      }
      if (current != &m) bound = nullptr;  // the detail scale is the program's own uniform
      current = &m;
      if (detail != nullptr && detail != bound) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, detail->id);
        glActiveTexture(GL_TEXTURE0);
        glUniform1f(m.detailScale, detail->scale);
        bound = detail;
      }
      drawMesh(m, *item.model, item.color, *prepare(*item.mesh, stats), stats);
      handOff.drew(stats);
    };
    const bool wholeView = lit.x <= 0 && lit.y <= 0 && lit.w >= w && lit.h >= h;
    FaceCulling faces(GL_CW);  // the view's Z flip mirrors the winding
    for (const DrawItem& item : items) {
      faces.set(item);
      const GpuTexture* detail = detailOf(item.material);
      if (!item.pointLit || wholeView) {
        draw(item, detail, item.pointLit);
        continue;
      }
      // A lamp lights a few pixels of a large mesh such as the ground: the whole mesh is
      // drawn with the plain program, which gives every pixel the loop would add nothing to
      // its colour, and then again with the loop only inside the lamps' rectangle, over the
      // pixels the first draw left in front (the position is invariant, so the depths match).
      draw(item, detail, false);
      if (lit.empty()) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(lit.x, lit.y, lit.w, lit.h);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      draw(item, detail, true);
      glDepthMask(GL_TRUE);
      glDepthFunc(GL_LESS);
      glDisable(GL_SCISSOR_TEST);
    }
  }
};

GLRenderer::GLRenderer(Window& window) : impl_(std::make_unique<Impl>()), window_(window) {
  software_ = softwareRasteriser();
  gpuTiming_ = !software_;
  for (int slot = 0; slot < 8; ++slot)
    impl_->programs[slot].link((slot & 4) != 0, (slot & 2) != 0, (slot & 1) != 0);
  impl_->shadow.create();
  setMultisampling(Multisampling::Automatic);
  setFlushEvery(kAutomatic);
  GLuint sky = linkProgram(kSkyVertex, kSkyFragment, "sky pass");
  impl_->skyProgram = sky;
  impl_->skyInvViewProj = glGetUniformLocation(sky, "uInvViewProj");
  impl_->skyCamPos = glGetUniformLocation(sky, "uCamPos");
  impl_->skyTop = glGetUniformLocation(sky, "uTop");
  impl_->skyHorizon = glGetUniformLocation(sky, "uHorizon");
  impl_->skyFogColor = glGetUniformLocation(sky, "uFogColor");
  impl_->skyFogOn = glGetUniformLocation(sky, "uFogOn");
  glGenVertexArrays(1, &impl_->emptyVao);
  impl_->ui = std::make_unique<GLUiPass>();
  impl_->skinned = std::make_unique<GLSkinnedPass>();
  // A unit quad facing -Z: turned with the camera, it faces the viewer.
  impl_->billboard = std::make_shared<Mesh>();
  impl_->billboard->vertices = {
      {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  impl_->billboard->normals.assign(4, Vec3(0, 0, -1));
  impl_->billboard->indices = {0, 2, 1, 0, 3, 2};
  impl_->billboard->recalculateBounds();
  warmUp();
  // Every program is linked by now: the shading-language compiler's own tables (its
  // built-in functions among them) go, 6 MB on a software rasteriser. A program linked
  // later would have them made again.
  glReleaseShaderCompiler();
}

GLRenderer::~GLRenderer() = default;

// A software rasteriser compiles each program anew for each pipeline state the first time
// a draw uses it, tens of milliseconds apiece; left to the first frame that needs them
// (the gameplay scene's), they would double that scene's load. A quad drawn by every
// program in every state of the passes, into the window before the first frame clears
// it, compiles them at start-up instead.
void GLRenderer::warmUp() {
  Impl& p = *impl_;
  GpuMesh& quad = *p.prepare(p.billboard, stats_);
  glBindVertexArray(quad.vao);
  // A detail map of the kind the procedural textures are (one channel, mipmapped,
  // repeating), and the shadow map, where the programs read them.
  GLuint detail = 0;
  const std::uint8_t texels[16] = {};
  glGenTextures(1, &detail);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, detail);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 4, 4, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, p.shadow.depth);
  glActiveTexture(GL_TEXTURE0);

  const Mat4 model(1.0f);
  const Color colour = Color::white();
  auto drawWith = [&](int slot) {
    MeshProgram& m = p.programs[slot];
    p.useMeshProgram(m);
    glUniform1i(m.detail, 2);
    p.drawMesh(m, model, colour, quad, stats_);
  };
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Opaque meshes: depth written, no blending; every variant.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  for (int slot = 0; slot < 8; ++slot)
    drawWith(slot);
  // The lamp-lit second draw of a large mesh: over equal depths, without writing them.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  for (int slot = 4; slot < 8; ++slot)
    drawWith(slot);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // See-through meshes (no detail maps) blend; particles blend without writing depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (int slot : {0, 1, 4, 5})
    drawWith(slot);
  glDepthMask(GL_FALSE);
  drawWith(Impl::slotOf(false, false, true));
  glDisable(GL_BLEND);
  // The sky, behind everything.
  glDepthFunc(GL_LEQUAL);
  glUseProgram(p.skyProgram);
  glBindVertexArray(p.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // The shadow pass, into its own target.
  if (p.shadow.ready) {
    glBindFramebuffer(GL_FRAMEBUFFER, p.shadow.fbo);
    glUseProgram(p.shadow.program);
    glUniformMatrix4fv(p.shadow.modelLight, 1, GL_FALSE, glm::value_ptr(model));
    glBindVertexArray(quad.vao);
    glDrawElements(GL_TRIANGLES, quad.count, GL_UNSIGNED_INT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // The copies of a scaled scene (ScaledTarget), whose shaders the rasteriser would
  // otherwise build in the frame the governor first lowers the scale: along the edge, and
  // stretched over the window with the linear filter. A small target of the same formats
  // stands in for the real one, made only when a scale asks for it.
  ScaledTarget blits;
  if (blits.bind(8, 8)) {
    blits.usedWidth = blits.usedHeight = 4;
    blits.present(16, 16);
  }
  blits.buffer.release();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &detail);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  stats_ = {};
}

// A software rasteriser multisamples every pixel at several times the cost of the frame
// itself (over 100 ms a frame at 1280x720 on two cores), so by default only a GPU does.
void GLRenderer::setMultisampling(Multisampling mode) {
  impl_->target.wanted =
      mode == Multisampling::On || (mode == Multisampling::Automatic && !softwareRasteriser());
  if (!impl_->target.wanted) impl_->target.release();
}

// A GPU driver submits its work by itself; a software rasteriser gets parts of at least
// 12 draws (see HandOff).
void GLRenderer::setFlushEvery(int draws) {
  flushEvery_ = draws >= 0 ? draws : (softwareRasteriser() ? 12 : 0);
}

std::optional<double> GLRenderer::gpuSeconds() const {
  if (!impl_->timer) return std::nullopt;
  return impl_->timer->lastSeconds();
}

void GLRenderer::setQuality(const RenderQuality& quality) {
  quality_ = quality;
  quality_.scale = std::clamp(quality.scale, 0.5f, 1.0f);
}

bool GLRenderer::multisampled() const {
  return impl_->target.fbo() != 0;
}

const DrawList& GLRenderer::drawList() const {
  return impl_->list;
}

void GLRenderer::beginFrame() {
  RenderOutput::markDrawn(Runtime::current());
}

// One frame: gather, then opaque meshes nearest first, the sky behind them, transparent
// meshes and particles blended on top, and the interface last.
void GLRenderer::sceneLoaded(const SceneInfo& /*scene*/) {
  UiTransition::start();
}

void GLRenderer::render() {
  stats_ = {};
  if (gpuTiming_ && !impl_->timer) impl_->timer = std::make_unique<GLFrameTimer>();
  if (gpuTiming_) impl_->timer->begin();
  int w = window_.width(), h = window_.height();
  glViewport(0, 0, w, h);
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
  impl_->list.build(Runtime::current(), aspect);
  impl_->shadowsOn = quality_.shadows;
  impl_->detailOn = quality_.detail;
  sceneWidth_ = w;
  sceneHeight_ = h;
  if (impl_->list.camera == nullptr) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Below full scale the scene goes into a smaller target (through the multisampled one
    // where there is one), stretched over the window before the interface is drawn.
    int sw = w, sh = h;
    if (quality_.scale < 1.0f) {
      sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * quality_.scale)));
      sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * quality_.scale)));
    }
    bool scaled = (sw != w || sh != h) && impl_->scaled.bind(sw, sh);
    if (!scaled) sw = w, sh = h;
    sceneWidth_ = sw;
    sceneHeight_ = sh;
    impl_->handOff.start(flushEvery_);
    drawShadowMap();
    bool multisampled = impl_->target.bind(sw, sh);
    if (!multisampled) glBindFramebuffer(GL_FRAMEBUFFER, scaled ? impl_->scaled.fbo() : 0);
    glViewport(0, 0, sw, sh);
    clearToBackground();
    drawOpaque();
    impl_->skinned->draw(impl_->list, stats_);
    drawSky();
    drawTransparent();
    drawParticles();
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    if (multisampled) impl_->target.resolve(scaled ? impl_->scaled.fbo() : 0);
    if (scaled) impl_->scaled.present(w, h);
    glViewport(0, 0, w, h);
    impl_->handOff.finish();
  }
  impl_->collectGarbage();
  impl_->ui->draw(w, h, overlay_);
  if (gpuTiming_) impl_->timer->end();
}

// The opaque meshes in the sun's square, depth only, pushed back a little by their slope.
void GLRenderer::drawShadowMap() {
  const DrawList& l = impl_->list;
  ShadowMap& shadow = impl_->shadow;
  if (!l.shadows || !shadow.ready || !impl_->shadowsOn) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
  glViewport(0, 0, DrawList::kShadowMapSize, DrawList::kShadowMapSize);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(shadow.program);
  // Only faces turned to the sun: of a closed mesh they are the ones nearest the sun, so
  // the map is the same at half the pixels. (The sun's view is not mirrored like the
  // camera's, so its front faces wind counter-clockwise.)
  FaceCulling faces(GL_CCW);
  for (const DrawItem& item : l.shadowCasters) {
    faces.set(item);
    Mat4 m = l.shadowViewProjection * *item.model;
    glUniformMatrix4fv(shadow.modelLight, 1, GL_FALSE, glm::value_ptr(m));
    GpuMesh& g = *impl_->prepare(*item.mesh, stats_);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadowDrawCalls;
    impl_->handOff.drew(stats_);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow.depth);
  glActiveTexture(GL_TEXTURE0);
}

// With a sky every pixel is drawn anyway, so only the depth is cleared.
void GLRenderer::clearToBackground() {
  Color bg = impl_->list.camera->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  glClear(impl_->list.sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Opaque meshes write depth without blending, in the draw list's order; those a lit point
// light reaches take the program with the point-light loop.
void GLRenderer::drawOpaque() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);  // the view's Z flip mirrors the winding (see Camera::viewMatrix)
  int w = sceneWidth_, h = sceneHeight_;
  impl_->drawItems(impl_->list.opaque, pointLightReach(impl_->list, w, h), w, h, stats_);
}

// The sky fills only the pixels no opaque mesh covered: it sits on the far plane and
// passes the depth test where the depth is still clear.
void GLRenderer::drawSky() {
  const MaterialRef& sky = impl_->list.sky;
  if (!sky) return;
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glUseProgram(impl_->skyProgram);
  Mat4 inv = glm::inverse(impl_->list.viewProjection);
  glUniformMatrix4fv(impl_->skyInvViewProj, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(impl_->skyCamPos, 1, glm::value_ptr(impl_->list.cameraPosition));
  glUniform3f(impl_->skyTop, sky->skyTop.r, sky->skyTop.g, sky->skyTop.b);
  glUniform3f(impl_->skyHorizon, sky->skyHorizon.r, sky->skyHorizon.g, sky->skyHorizon.b);
  const RenderSettingsState& settings = RenderSettings::state();
  glUniform3f(impl_->skyFogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
  glUniform1i(impl_->skyFogOn, settings.fog ? 1 : 0);
  glBindVertexArray(impl_->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Meshes of see-through materials, farthest first, blended over what is behind them.
void GLRenderer::drawTransparent() {
  if (impl_->list.transparent.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const DrawItem& item : impl_->list.transparent) {
    const MeshProgram& m = impl_->variant(item.pointLit, false, item.shadowed && impl_->shadowsOn);
    impl_->useMeshProgram(m);
    impl_->drawMesh(m, *item.model, item.color, *impl_->prepare(*item.mesh, stats_), stats_);
  }
}

// Particles (simulated by ParticleSimulation) as billboards facing the camera, blended
// without writing depth.
void GLRenderer::drawParticles() {
  const ParticleSimulation& sim = ParticleSimulation::of(Runtime::current());
  if (sim.particleCount() == 0) return;
  const MeshProgram& m = impl_->variant(false, false, true);
  impl_->useMeshProgram(m);
  GpuMesh* quad = impl_->prepare(impl_->billboard, stats_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  Quat facing = impl_->list.camera->transform().rotation();
  sim.forEachStream([&](const ParticleSimulation::Stream& stream) {
    const ParticleEmitter& e = *stream.emitter;
    Color c = e.startColor;
    for (const ParticleSimulation::Particle& one : stream.alive) {
      float t = one.age / one.life;
      float size = math::lerp(e.startSize, e.endSize, t);
      Mat4 model = glm::translate(Mat4(1.0f), one.position) * glm::mat4_cast(facing) *
                   glm::scale(Mat4(1.0f), Vec3(size));
      impl_->drawMesh(m, model, Color{c.r, c.g, c.b, c.a * (1.0f - t) * 0.8f}, *quad, stats_);
    }
  });
  glDepthMask(GL_TRUE);
}

}  // namespace ape
