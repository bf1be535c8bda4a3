#include "platform/render/gl_ui_pass.h"

#include "platform/render/gl_program.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/live_list.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/font.h"
#include "platform/render/ui_atlas.h"
#include "platform/render/ui_icons.h"
#include "platform/render/ui_shapes.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_pointer.h"
#include "platform/ui/ui_transition.h"

namespace ape {
namespace {

// Maps canvas units to clip space: on a canvas 1920 wide, x = 0 becomes -1, 960 becomes 0 and 1920
// becomes 1. Depth is a constant 0, as stacking comes from draw order alone.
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

// Plain-coloured shapes and sampled coverage (glyphs of both faces, icons) have programs of
// their own: a software rasteriser
// works out both sides of a branch on every pixel, so one program choosing per pixel
// would read the glyph atlas under every panel too.
const char* kUiSolidFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The atlas has a single channel, read as coverage: it scales the alpha and leaves the text colour
// untouched.
const char* kUiGlyphFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uAtlas;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
)";

// mode is 0 for plain shapes and 1 for glyphs; draw() reads it back to choose the program for each
// run.
struct Vertex {
  float x, y, u, v, r, g, b, a, mode;
};

// Places a point given relative to a pivot: scale, then turn by `degrees`.
Vec2 place(Vec2 local, Vec2 pivot, Vec2 scale, float degrees) {
  // With y up, positive angles turn counter-clockwise: local (1, 0) with scale (2, 1) and 90
  // degrees lands at pivot + (0, 2).
  float a = degrees * math::kDeg2Rad;
  Vec2 s{local.x * scale.x, local.y * scale.y};
  return pivot + Vec2{s.x * std::cos(a) - s.y * std::sin(a), s.x * std::sin(a) + s.y * std::cos(a)};
}

// A held button eases to its pressed size over this long, and back on release.
constexpr float kPressSeconds = 0.07f;
// A drop shadow's darkness at its middle (times the image's opacity), and how far it falls
// below and to the right of the panel, as fractions of its size: under half of it, so the
// fully dark middle of the shadow of an opaque panel stays hidden and need not be drawn.
constexpr float kShadowOpacity = 0.45f;
constexpr Vec2 kShadowOffset{0.2f, -0.35f};
constexpr float kShadowMargin = 0.5f - 0.41f;  // 0.41 > |kShadowOffset|

// A uniform scale about a point, applied to every vertex as it is added: the press
// animation of a button and of everything under it.
struct Zoom {
  float scale = 1;
  Vec2 offset{0, 0};
  Vec2 operator()(Vec2 p) const { return p * scale + offset; }
  // This zoom after a scale by `s` about `centre`.
  Zoom around(Vec2 centre, float s) const {
    return {scale * s, centre * (scale * (1 - s)) + offset};
  }
};

}  // namespace

struct GLUiPass::Impl {
  GLuint solid = 0, glyphs = 0, vao = 0, vbo = 0, atlas = 0;
  GLint solidCanvas = -1, glyphsCanvas = -1, glyphsAtlas = -1;
  std::unique_ptr<Font> font, display;
  std::unique_ptr<UiIcons> icons;
  UiAtlas::Place bodyPlace, displayPlace, iconPlace;
  float iconSheetW = 1, iconSheetH = 1;
  std::set<std::string, std::less<>> unknownIcons;  // warned about once each
  // The frame's triangles in drawing order. Sampled ones (glyphs, icons) wait in `sampled`
  // while the shapes that follow them do not overlap them, so a screen of buttons with
  // labels and icons is two runs, not two for every button; a shape that does overlap one
  // lets them go first, so what is drawn on top stays on top.
  std::vector<Vertex> vertices;
  struct Box {
    Vec2 lo, hi;
    bool overlaps(const Box& o) const {
      return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y;
    }
  };
  std::vector<Vertex> sampled;
  std::vector<Box> sampledBoxes;
  std::vector<Vertex> scratch;     // one shape's vertices on their way in
  std::vector<ShapeVertex> shape;  // scratch for one rounded panel or shadow
  Zoom zoom;
  float pixel = 1;      // canvas units per window pixel
  float pressStep = 0;  // press easing advanced this frame (0 when drawn again in a frame)
  std::uint64_t lastFrame = ~std::uint64_t{0};
  struct Press {
    float amount = 0;  // 0 released .. 1 fully pressed
    std::uint64_t seen = 0;
  };
  std::unordered_map<const Button*, Press> presses;  // only buttons easing or held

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
    display = Font::loadDisplay();
    icons = UiIcons::loadDefault();
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    {
      UiAtlas sheet(font.get(), display.get(), icons.get());
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, sheet.width(), sheet.height(), 0, GL_RED,
                   GL_UNSIGNED_BYTE, sheet.pixels().data());
      bodyPlace = sheet.body();
      displayPlace = sheet.display();
      iconPlace = sheet.icons();
    }
    // The texture is the copy that is drawn from; layouts and rectangles stay.
    if (font) font->releaseAtlas();
    if (display) display->releaseAtlas();
    if (icons) {
      iconSheetW = static_cast<float>(icons->width());
      iconSheetH = static_cast<float>(icons->height());
      icons->releaseCoverage();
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

  Vertex vertex(Vec2 p, Vec2 uv, const Color& col, float mode) const {
    Vec2 z = zoom(p);
    return {z.x, z.y, uv.x, uv.y, col.r, col.g, col.b, col.a, mode};
  }

  static Box boxOf(const Vertex* v, std::size_t n) {
    Box b{{v[0].x, v[0].y}, {v[0].x, v[0].y}};
    for (std::size_t i = 1; i < n; ++i) {
      b.lo = {std::min(b.lo.x, v[i].x), std::min(b.lo.y, v[i].y)};
      b.hi = {std::max(b.hi.x, v[i].x), std::max(b.hi.y, v[i].y)};
    }
    return b;
  }

  void flushSampled() {
    vertices.insert(vertices.end(), sampled.begin(), sampled.end());
    sampled.clear();
    sampledBoxes.clear();
  }

  void addSolid(const Vertex* v, std::size_t n) {
    if (n == 0) return;
    Box b = boxOf(v, n);
    for (const Box& s : sampledBoxes) {
      if (s.overlaps(b)) {
        flushSampled();
        break;
      }
    }
    vertices.insert(vertices.end(), v, v + n);
  }

  void addSampled(const Vertex* v, std::size_t n) {
    sampledBoxes.push_back(boxOf(v, n));
    sampled.insert(sampled.end(), v, v + n);
  }

  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 uvA, Vec2 uvC, const Color& col, float mode) {
    Vertex va = vertex(a, {uvA.x, uvC.y}, col, mode);
    Vertex vb = vertex(b, {uvC.x, uvC.y}, col, mode);
    Vertex vc = vertex(c, {uvC.x, uvA.y}, col, mode);
    Vertex vd = vertex(d, {uvA.x, uvA.y}, col, mode);
    const Vertex six[6] = {va, vb, vc, va, vc, vd};
    if (mode > 0.5f) {
      addSampled(six, 6);
    } else {
      addSolid(six, 6);
    }
  }

  void triangle(Vec2 a, Vec2 b, Vec2 c, const Color& col) {
    const Vertex three[3] = {vertex(a, {0, 0}, col, 0), vertex(b, {0, 0}, col, 0),
                             vertex(c, {0, 0}, col, 0)};
    addSolid(three, 3);
  }

  // The scratch shape, placed like the image and shifted by `shift` canvas units.
  void emitShape(Vec2 pivot, Vec2 scale, float angle, const Color& col, Vec2 shift) {
    scratch.clear();
    for (const ShapeVertex& v : shape) {
      Color c{col.r, col.g, col.b, col.a * v.alpha};
      scratch.push_back(vertex(place(v.p, pivot, scale, angle) + shift, {0, 0}, c, 0));
    }
    addSolid(scratch.data(), scratch.size());
  }

  // The icon a sprite names ("icon:NAME"), or nullptr: any other sprite, or an unknown icon
  // (warned about once, then drawn as the plain rectangle it always was).
  const UiIcons::Rect* icon(const std::string& sprite) {
    if (sprite.compare(0, UiIcons::kSpritePrefix.size(), UiIcons::kSpritePrefix) != 0) {
      return nullptr;
    }
    std::string_view name = std::string_view(sprite).substr(UiIcons::kSpritePrefix.size());
    const UiIcons::Rect* found = icons ? icons->find(name) : nullptr;
    if (found == nullptr && unknownIcons.insert(std::string(name)).second) {
      Log::warn("interface: no icon named \"", name, "\"; drawing a plain rectangle");
    }
    return found;
  }

  // An icon fitted, centred and unstretched, into [x0, x1] x [y0, y1] (local units), cut by
  // a horizontal or vertical fill as a bar is.
  void iconQuad(const UiIcons::Rect& ir, const Image& img, float x0, float y0, float x1, float y1,
                Vec2 pivot, Vec2 scale, float angle, const Color& c) {
    float w = x1 - x0, h = y1 - y0;
    float k = std::min(w / static_cast<float>(ir.width), h / static_cast<float>(ir.height));
    float iw = static_cast<float>(ir.width) * k, ih = static_cast<float>(ir.height) * k;
    float ax = x0 + (w - iw) / 2, ay = y0 + (h - ih) / 2;
    float bx = ax + iw, by = ay + ih;
    Vec2 uvA{static_cast<float>(ir.x) / iconSheetW, static_cast<float>(ir.y) / iconSheetH};
    Vec2 uvC{static_cast<float>(ir.x + ir.width) / iconSheetW,
             static_cast<float>(ir.y + ir.height) / iconSheetH};
    float fill = img.fillAmount();
    if (img.fillMethod == Image::FillMethod::Horizontal) {
      bx = ax + iw * fill;
      uvC.x = uvA.x + (uvC.x - uvA.x) * fill;
    } else if (img.fillMethod == Image::FillMethod::Vertical) {
      by = ay + ih * fill;
      uvA.y = uvC.y - (uvC.y - uvA.y) * fill;
    }
    if (bx <= ax || by <= ay) return;
    quad(place({ax, ay}, pivot, scale, angle), place({bx, ay}, pivot, scale, angle),
         place({bx, by}, pivot, scale, angle), place({ax, by}, pivot, scale, angle),
         iconPlace.map(uvA), iconPlace.map(uvC), c, 1);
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
    const UiIcons::Rect* iconRect =
        img.fillMethod == Image::FillMethod::Radial360 ? nullptr : icon(img.sprite);
    if (iconRect != nullptr) {
      iconQuad(*iconRect, img, x0, y0, x0 + r.width, y0 + r.height, pivot, scale, angle, c);
      return;
    }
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
    // Rounded corners and the shadow belong to the whole box; a fill cuts them where it ends.
    Vec2 lo{x0, y0}, hi{x0 + r.width, y0 + r.height};
    float radius = UiShapes::clampRadius(img.cornerRadius, lo, hi);
    // About a window pixel in the image's own units, whatever its scale.
    float unit = pixel / std::max({std::fabs(scale.x), std::fabs(scale.y), 1e-6f});
    if (img.shadow > 0.0f) {
      shape.clear();
      float steps = (std::max(radius, img.shadow / 2) + img.shadow / 2) / unit;
      // Blending the hidden middle of a large panel's shadow would cost a software
      // rasteriser as much as the panel itself. It is hidden only under a whole opaque
      // panel, scaled alike both ways, far enough inside the panel's soft edge.
      bool hidden = c.a >= 1.0f && x1 >= hi.x && y1 >= hi.y &&
                    std::fabs(scale.x) == std::fabs(scale.y) && kShadowMargin * img.shadow > unit;
      // A blur hides facets: half the segments a sharp corner of that size needs.
      UiShapes::softShadow(shape, lo, hi, radius, img.shadow,
                           std::max(2, UiShapes::cornerSteps(steps) / 2), hidden);
      UiShapes::clip(shape, 0, x1, y1);
      // The light comes from the top left of the screen whatever way the panel turns; the
      // shadow falls as far as it is wide, scaled with the panel.
      emitShape(pivot, scale, angle, Color{0, 0, 0, c.a * kShadowOpacity},
                kShadowOffset * (img.shadow * std::fabs(scale.x)));
    }
    if (radius <= 0.0f) {
      quad(place({x0, y0}, pivot, scale, angle), place({x1, y0}, pivot, scale, angle),
           place({x1, y1}, pivot, scale, angle), place({x0, y1}, pivot, scale, angle), {0, 0},
           {0, 0}, c, 0);
      return;
    }
    shape.clear();
    UiShapes::roundedBox(shape, lo, hi, radius, unit, UiShapes::cornerSteps(radius / unit));
    if (x1 < hi.x || y1 < hi.y) UiShapes::clip(shape, 0, x1, y1);
    emitShape(pivot, scale, angle, c, {0, 0});
  }

  void text(const UiRect& r, const Text& t) {
    if (!font || t.text.empty() || t.color.a <= 0.0f) return;
    // Titles fall back to the body face when the display face could not be read.
    bool titled = t.face == Text::Face::Display && display;
    const Font& face = titled ? *display : *font;
    const UiAtlas::Place& where = titled ? displayPlace : bodyPlace;
    auto size = static_cast<float>(t.fontSize);
    std::vector<float> widths = face.lineWidths(t.text, size);
    float lineH = face.lineHeight(size);
    float blockH = lineH * static_cast<float>(widths.size());
    float top = t.verticalAlignment == Text::VAlign::Top      ? r.y + r.height
                : t.verticalAlignment == Text::VAlign::Bottom ? r.y + blockH
                                                              : r.y + r.height / 2 + blockH / 2;
    float baseline = top - face.ascent(size);
    std::size_t start = 0;
    for (std::size_t line = 0; line < widths.size(); ++line) {
      std::size_t end = t.text.find('\n', start);
      std::string_view piece = std::string_view(t.text).substr(
          start, end == std::string::npos ? std::string::npos : end - start);
      float x = t.alignment == Text::Align::Left    ? r.x
                : t.alignment == Text::Align::Right ? r.x + r.width - widths[line]
                                                    : r.x + (r.width - widths[line]) / 2;
      for (const GlyphQuad& g : face.layout(piece, size)) {
        Vec2 lo = g.min + Vec2{x, baseline}, hi = g.max + Vec2{x, baseline};
        quad(lo, {hi.x, lo.y}, hi, {lo.x, hi.y}, where.map(g.uvMin), where.map(g.uvMax), t.color,
             1);
      }
      baseline -= lineH;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  // How far a button is into its press animation, eased: advances while a pointer holds it
  // and goes back after, on real time.
  float pressed(const Button& button, bool held) {
    auto it = presses.find(&button);
    if (it == presses.end()) {
      if (!held) return 0;
      it = presses.emplace(&button, Press{}).first;
    }
    Press& p = it->second;
    p.amount = std::clamp(p.amount + (held ? pressStep : -pressStep), 0.0f, 1.0f);
    p.seen = lastFrame;
    float k = p.amount;
    if (k <= 0.0f && !held) presses.erase(it);
    return k * k * (3 - 2 * k);
  }

  void tree(GameObject& o) {
    if (!o.activeSelf()) return;
    Zoom outer = zoom;
    if (auto* rt = o.getComponent<RectTransform>()) {
      const Button* button = o.getComponent<Button>();
      bool held = button != nullptr && UiPointer::isHeld(o);
      if (button != nullptr && button->pressedScale != 1.0f) {
        // The button and everything under it shrink (or grow) about the button's centre.
        if (float k = pressed(*button, held); k > 0.0f) {
          UiRect r = rt->rect();
          Vec2 pivot{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
          Vec3 s3 = rt->transform().localScale();
          Vec2 centre = place(Vec2{r.x + r.width / 2, r.y + r.height / 2} - pivot, pivot,
                              {s3.x, s3.y}, rt->transform().localEulerAngles().z);
          zoom = zoom.around(centre, 1.0f + (button->pressedScale - 1.0f) * k);
        }
      }
      if (auto* img = o.getComponent<Image>(); img != nullptr && img->isActiveAndEnabled()) {
        image(*rt, *img, held ? button : nullptr);
      }
      if (auto* t = o.getComponent<Text>(); t != nullptr && t->isActiveAndEnabled()) {
        text(rt->rect(), *t);
      }
    }
    for (Transform* c : o.transform().children())
      tree(c->gameObject());
    zoom = outer;
  }
};

GLUiPass::GLUiPass() : impl_(std::make_unique<Impl>()) {}
GLUiPass::~GLUiPass() = default;

void GLUiPass::draw(int width, int height, const std::string& overlay) {
  Canvas::setScreenSize(width, height);
  Impl& p = *impl_;
  p.vertices.clear();
  p.sampled.clear();
  p.sampledBoxes.clear();
  p.pixel = 1.0f / std::max(Canvas::scaleFactor(), 1e-6f);
  Runtime& runtime = Runtime::current();
  // Press animations move on real time, once a frame however often the frame is drawn.
  std::uint64_t frame = runtime.time().frameCount;
  p.pressStep = frame == p.lastFrame ? 0.0f : runtime.time().unscaledDeltaTime / kPressSeconds;
  p.lastFrame = frame;
  // Nothing to walk when no image or text is live (a scene without an interface).
  if (!LiveList<Image>::of(runtime).empty() || !LiveList<Text>::of(runtime).empty()) {
    for (Canvas* c : Canvas::inDrawOrder())
      p.tree(c->gameObject());
  }
  // A button that was not drawn this frame is gone or hidden: it starts released next time.
  std::erase_if(p.presses, [&](const auto& entry) { return entry.second.seen != frame; });
  Vec2 size = Canvas::logicalSize();
  if (float cover = UiTransition::cover(); cover > 0.0f) {
    p.quad({0, 0}, {size.x, 0}, size, {0, size.y}, {0, 0}, {0, 0}, Color{0, 0, 0, cover}, 0);
  }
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
  p.flushSampled();
  quads_ = static_cast<int>(p.vertices.size() / 6);
  drawCalls_ = 0;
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
  // Runs of shapes and of sampled coverage, each with its program, in drawing order.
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
    ++drawCalls_;
    start = i;
    text = glyph;
  }
  glBindVertexArray(0);
}

}  // namespace ape
