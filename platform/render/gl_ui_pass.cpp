#include "platform/render/gl_ui_pass.h"

#include "platform/render/gl_program.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/core/log.h"
#include "platform/render/font.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"

namespace ape {
namespace {

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uCanvas;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uCanvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Plain-coloured shapes and glyphs have programs of their own: a software rasteriser
// works out both sides of a branch on every pixel, so one program choosing per pixel
// would read the glyph atlas under every panel too.
const char* kUiSolidFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kUiGlyphFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

struct Vertex {
  float x, y, u, v, r, g, b, a, mode;
};

// Places a point given relative to a pivot: scale, then turn by `degrees`.
Vec2 place(Vec2 local, Vec2 pivot, Vec2 scale, float degrees) {
  float a = degrees * math::kDeg2Rad;
  Vec2 s{local.x * scale.x, local.y * scale.y};
  return pivot + Vec2{s.x * std::cos(a) - s.y * std::sin(a), s.x * std::sin(a) + s.y * std::cos(a)};
}

}  // namespace

struct GLUiPass::Impl {
  GLuint solid = 0, glyphs = 0, vao = 0, vbo = 0, atlas = 0;
  GLint solidCanvas = -1, glyphsCanvas = -1, glyphsAtlas = -1;
  std::unique_ptr<Font> font;
  std::vector<Vertex> vertices;

  Impl() {
    solid = linkProgram(kUiVertex, kUiSolidFragment, "interface pass");
    glyphs = linkProgram(kUiVertex, kUiGlyphFragment, "interface pass (text)");
    solidCanvas = glGetUniformLocation(solid, "uCanvas");
    glyphsCanvas = glGetUniformLocation(glyphs, "uCanvas");
    glyphsAtlas = glGetUniformLocation(glyphs, "uAtlas");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    auto attrib = [](GLuint index, GLint size, std::size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offset));
    };
    attrib(0, 2, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, u));
    attrib(2, 4, offsetof(Vertex, r));
    attrib(3, 1, offsetof(Vertex, mode));
    glBindVertexArray(0);
    font = Font::loadDefault();
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasWidth, Font::kAtlasHeight, 0, GL_RED,
                   GL_UNSIGNED_BYTE, font->atlas().data());
      font->releaseAtlas();  // the texture is the copy that is drawn from
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }

  ~Impl() {
    glDeleteTextures(1, &atlas);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(solid);
    glDeleteProgram(glyphs);
  }

  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 uvA, Vec2 uvC, const Color& col, float mode) {
    Vertex va{a.x, a.y, uvA.x, uvC.y, col.r, col.g, col.b, col.a, mode};
    Vertex vb{b.x, b.y, uvC.x, uvC.y, col.r, col.g, col.b, col.a, mode};
    Vertex vc{c.x, c.y, uvC.x, uvA.y, col.r, col.g, col.b, col.a, mode};
    Vertex vd{d.x, d.y, uvA.x, uvA.y, col.r, col.g, col.b, col.a, mode};
    vertices.insert(vertices.end(), {va, vb, vc, va, vc, vd});
  }

  void triangle(Vec2 a, Vec2 b, Vec2 c, const Color& col) {
    vertices.push_back({a.x, a.y, 0, 0, col.r, col.g, col.b, col.a, 0});
    vertices.push_back({b.x, b.y, 0, 0, col.r, col.g, col.b, col.a, 0});
    vertices.push_back({c.x, c.y, 0, 0, col.r, col.g, col.b, col.a, 0});
  }

  void image(const RectTransform& rt, const Image& img, const Button* held) {
    if (img.color.a <= 0.0f) return;  // invisible: blending it would only cost fill
    UiRect r = rt.rect();
    Vec2 pivot{r.x + rt.pivot.x * r.width, r.y + rt.pivot.y * r.height};
    Vec3 s3 = rt.transform().localScale();
    Vec2 scale{s3.x, s3.y};
    float angle = rt.transform().localEulerAngles().z + img.rotation;
    Color c = img.color;
    if (held)
      c = {c.r * held->pressedShade, c.g * held->pressedShade, c.b * held->pressedShade, c.a};
    float fill = img.fillAmount();
    float x0 = r.x - pivot.x, y0 = r.y - pivot.y;
    float x1 = x0 + r.width, y1 = y0 + r.height;
    if (img.fillMethod == Image::FillMethod::Horizontal) x1 = x0 + r.width * fill;
    if (img.fillMethod == Image::FillMethod::Vertical) y1 = y0 + r.height * fill;
    if (img.fillMethod == Image::FillMethod::Radial360) {
      // A clockwise sweep from twelve o'clock, as wedges from the centre to the edge.
      if (fill <= 0.0f) return;
      Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
      Vec2 half{r.width / 2, r.height / 2};
      int steps = std::max(1, static_cast<int>(std::ceil(fill * 48)));
      auto edge = [&](float t) {
        float a = t * 2 * math::kPi;
        Vec2 dir{std::sin(a), std::cos(a)};
        float k = 1.0f / std::max(std::fabs(dir.x), std::fabs(dir.y));  // out to the box
        return centre + Vec2{dir.x * half.x, dir.y * half.y} * k;
      };
      for (int i = 0; i < steps; ++i) {
        float ta = fill * static_cast<float>(i) / static_cast<float>(steps);
        float tb = fill * static_cast<float>(i + 1) / static_cast<float>(steps);
        triangle(place(centre, pivot, scale, angle), place(edge(ta), pivot, scale, angle),
                 place(edge(tb), pivot, scale, angle), c);
      }
      return;
    }
    if (x1 <= x0 || y1 <= y0) return;
    quad(place({x0, y0}, pivot, scale, angle), place({x1, y0}, pivot, scale, angle),
         place({x1, y1}, pivot, scale, angle), place({x0, y1}, pivot, scale, angle), {0, 0}, {0, 0},
         c, 0);
  }

  void text(const UiRect& r, const Text& t) {
    if (!font || t.text.empty() || t.color.a <= 0.0f) return;
    auto size = static_cast<float>(t.fontSize);
    std::vector<float> widths = font->lineWidths(t.text, size);
    float lineH = font->lineHeight(size);
    float blockH = lineH * static_cast<float>(widths.size());
    float top = t.verticalAlignment == Text::VAlign::Top      ? r.y + r.height
                : t.verticalAlignment == Text::VAlign::Bottom ? r.y + blockH
                                                              : r.y + r.height / 2 + blockH / 2;
    float baseline = top - font->ascent(size);
    std::size_t start = 0;
    for (std::size_t line = 0; line < widths.size(); ++line) {
      std::size_t end = t.text.find('\n', start);
      std::string_view piece = std::string_view(t.text).substr(
          start, end == std::string::npos ? std::string::npos : end - start);
      float x = t.alignment == Text::Align::Left    ? r.x
                : t.alignment == Text::Align::Right ? r.x + r.width - widths[line]
                                                    : r.x + (r.width - widths[line]) / 2;
      for (const GlyphQuad& g : font->layout(piece, size)) {
        Vec2 lo = g.min + Vec2{x, baseline}, hi = g.max + Vec2{x, baseline};
        quad(lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, g.uvMin, g.uvMax, t.color, 1);
      }
      baseline -= lineH;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  void tree(GameObject& o) {
    if (!o.activeSelf()) return;
    if (auto* rt = o.getComponent<RectTransform>()) {
      if (auto* img = o.getComponent<Image>(); img != nullptr && img->isActiveAndEnabled()) {
        const Button* button = o.getComponent<Button>();
        image(*rt, *img, button != nullptr && UiPointer::isHeld(o) ? button : nullptr);
      }
      if (auto* t = o.getComponent<Text>(); t != nullptr && t->isActiveAndEnabled()) {
        text(rt->rect(), *t);
      }
    }
    for (Transform* c : o.transform().children())
      tree(c->gameObject());
  }
};

GLUiPass::GLUiPass() : impl_(std::make_unique<Impl>()) {}
GLUiPass::~GLUiPass() = default;

void GLUiPass::draw(int width, int height, const std::string& overlay) {
  Canvas::setScreenSize(width, height);
  Impl& p = *impl_;
  p.vertices.clear();
  Runtime& runtime = Runtime::current();
  // Nothing to walk when no image or text is live (a scene without an interface).
  if (!LiveList<Image>::of(runtime).empty() || !LiveList<Text>::of(runtime).empty()) {
    for (Canvas* c : Canvas::inDrawOrder())
      p.tree(c->gameObject());
  }
  Vec2 size = Canvas::logicalSize();
  if (!overlay.empty()) {
    UiRect box{16, size.y - 64, 600, 48};
    p.quad({box.x, box.y}, {box.x + box.width, box.y}, {box.x + box.width, box.y + box.height},
           {box.x, box.y + box.height}, {0, 0}, {0, 0}, Color{0, 0, 0, 0.6f}, 0);
    Text t;
    t.text = overlay;
    t.fontSize = 32;
    t.alignment = Text::Align::Left;
    p.text({box.x + 12, box.y, box.width - 24, box.height}, t);
  }
  quads_ = static_cast<int>(p.vertices.size() / 6);
  if (p.vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(p.glyphs);
  glUniform2f(p.glyphsCanvas, size.x, size.y);
  glUniform1i(p.glyphsAtlas, 0);
  glUseProgram(p.solid);
  glUniform2f(p.solidCanvas, size.x, size.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, p.atlas);
  glBindVertexArray(p.vao);
  glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices.size() * sizeof(Vertex)),
               p.vertices.data(), GL_STREAM_DRAW);
  // Runs of shapes and of glyphs, each with its program, in the order they were laid out.
  bool text = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= p.vertices.size(); ++i) {
    bool glyph = i < p.vertices.size() && p.vertices[i].mode > 0.5f;
    if (i < p.vertices.size() && (i == start || glyph == text)) {
      text = glyph;
      continue;
    }
    glUseProgram(text ? p.glyphs : p.solid);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(i - start));
    start = i;
    text = glyph;
  }
  glBindVertexArray(0);
}

}  // namespace ape
