/*
 * Holds the shared building blocks from which scene builders make world objects, interface pieces
 * and the sound controller. World helpers stack up: an object gets a pose, then a mesh, then a
 * collider. Interface helpers all start from uiElement; some take plain colours and font sizes,
 * others take style names and resolve them through the current Theme. Sound wiring fills the
 * controller with built-in clips first, then lays a checked data file over them. The same two
 * field tables drive the defaults, the reading and the check for unknown keys.
 */
#include "scenes/scene_kit.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/device/json_file.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/content.h"
#include "scenes/driving_hud.h"
#include "scenes/shared_shapes.h"
#include "scenes/theme.h"
#include "shell/sound_controller.h"

namespace ape::kit {

// The position and angles are local to the parent; with no parent they are world values, as in the
// sandbox.
GameObject* makeObject(const std::string& name, GameObject* parent, const Vec3& at,
                       const Vec3& euler) {
  GameObject* o = GameObject::create(name, parent);
  o->transform().setLocalPosition(at);
  o->transform().setLocalEulerAngles(euler);
  return o;
}

// The object goes inactive before the caller adds any component, so a panel is assembled unseen
// and must be activated to show.
GameObject* hidden(const std::string& name, GameObject* parent) {
  GameObject* o = GameObject::create(name, parent);
  o->setActive(false);
  return o;
}

// The material takes the object's name, so the object must be named before this call.
GameObject* withMesh(GameObject* object, MeshRef mesh, Color color) {
  object->addComponent<MeshFilter>(std::move(mesh));
  object->addComponent<MeshRenderer>().material = makeMaterial(object->name(), color);
  return object;
}

GameObject* makeShape(const std::string& name, GameObject* parent, MeshRef mesh, Color color,
                      const Vec3& at, const Vec3& euler) {
  return withMesh(makeObject(name, parent, at, euler), std::move(mesh), color);
}

GameObject* makeSolid(const std::string& name, GameObject* parent, const Vec3& size, const Vec3& at,
                      Color color, const Vec3& euler, const char* tag) {
  // The same size goes to the mesh and the collider, so what is seen and what is hit agree without
  // scaling the transform.
  GameObject* o = makeShape(name, parent, SharedShapes::box(size), color, at, euler);
  o->addComponent<BoxCollider>(size);
  if (tag != nullptr) o->setTag(tag);
  return o;
}

// Adds one more box to the object and returns the object, so a shape can be built and made a
// trigger in one expression. The box need not match the mesh: the sandbox's ring gets a 5 by 5 by
// 1 box.
GameObject* makeTrigger(GameObject* object, const Vec3& size, const Vec3& center) {
  auto& box = object->addComponent<BoxCollider>(size);
  box.setCenter(center);
  box.setTrigger(true);
  return object;
}

GameObject* makeCanvas(const std::string& name) {
  GameObject* o = GameObject::create(name);
  o->addComponent<Canvas>();
  return o;
}

GameObject* uiElement(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset, Color color) {
  GameObject* o = GameObject::create(name, parent);
  o->addComponent<RectTransform>(size, anchor);
  // The offset is measured from the anchor: with anchor {0.5, 1} and offset {0, -60} the element
  // sits 60 units below the middle of the parent's top edge.
  o->transform().setLocalPosition({offset.x, offset.y, 0});
  // A fully transparent colour leaves the element without an Image, as a bare layout box. Code
  // that later asks such an element for its Image gets none.
  if (color.a > 0) o->addComponent<Image>().color = color;
  return o;
}

// The text sits on a child stretched over the parent, so it follows the parent's size and leaves
// the parent's own Image alone.
Text& label(GameObject* parent, const std::string& text, int fontSize, const std::string& name) {
  GameObject* o = GameObject::create(name, parent);
  o->addComponent<RectTransform>().stretch();
  Text& t = o->addComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  return t;
}

GameObject* hudButton(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset, const std::string& caption, std::function<void()> onClick,
                      Color color, int fontSize) {
  GameObject* o = uiElement(name, parent, size, anchor, offset, color);
  o->addComponent<Button>().onClick.addListener(std::move(onClick));
  label(o, caption, fontSize);
  return o;
}

GameObject* holdButton(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                       Vec2 offset, const std::string& caption, std::function<void()> down,
                       std::function<void()> up, Color color, int fontSize) {
  GameObject* o = uiElement(name, parent, size, anchor, offset, color);
  o->addComponent<Button>();  // for the pressed look
  // Press and release are reported apart, so a control can stay on while held; the Button's
  // onClick has no listener.
  auto& events = o->addComponent<PointerEvents>();
  events.onPointerDown.push_back(std::move(down));
  events.onPointerUp.push_back(std::move(up));
  label(o, caption, fontSize);
  return o;
}

TextPanel textPanel(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                    Vec2 offset, Color color, const std::string& title, const std::string& body) {
  TextPanel p;
  p.panel = uiElement(name, parent, size, anchor, offset, color);
  GameObject* titleBox =
      uiElement("Title", p.panel, {size.x - 40, 90}, {0.5f, 1}, {0, -60}, Color::clear());
  p.title = &label(titleBox, title, 56);
  // The body fills the panel under the title, 20 units above its bottom edge.
  float bodyHeight = std::max(50.0f, size.y - 130);
  // A 460 tall panel gets a 330 tall body centred 45 below the middle, from 120 above it to 210
  // below, while the panel ends at 230 below. Panels under 180 tall get the minimum of 50.
  GameObject* bodyBox =
      uiElement("Body", p.panel, {size.x - 60, bodyHeight}, {0.5f, 0.5f}, {0, -45}, Color::clear());
  p.body = &label(bodyBox, body, 36);
  return p;
}

GameObject* panel(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 offset,
                  std::string_view style) {
  const Theme& theme = Theme::current();
  // The style names a colour, which the theme turns into a value. It must be passed in here
  // because uiElement decides from its alpha whether there is an Image at all.
  GameObject* o =
      uiElement(name, parent, size, anchor, offset, theme.color(theme.panel(style).color));
  // A style with a transparent colour has no Image, and the rest of the style is then skipped.
  if (Image* image = o->getComponent<Image>()) theme.applyPanel(*image, style);
  return o;
}

Text& text(GameObject* parent, const std::string& text, std::string_view style,
           const std::string& name) {
  // Size 0 is a mere starting value; the style applied next has to supply the real one.
  Text& t = label(parent, text, 0, name);
  Theme::current().applyText(t, style);
  return t;
}

Text& caption(GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 offset,
              const std::string& words, std::string_view style) {
  GameObject* box = uiElement(name, parent, size, anchor, offset, Color::clear());
  return text(box, words, style);
}

namespace {

// The box of a button in a button style: its colour, corners, shadow and pressed looks.
GameObject* buttonBox(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset, std::string_view style, Button*& button) {
  const Theme& theme = Theme::current();
  // As with panels, the colour's alpha decides whether the button gets an Image, so applyButton
  // may be handed a null one.
  GameObject* o =
      uiElement(name, parent, size, anchor, offset, theme.color(theme.button(style).color));
  // Handed back through the reference so callers can attach listeners without searching for the
  // component.
  button = &o->addComponent<Button>();
  theme.applyButton(*button, o->getComponent<Image>(), style);
  return o;
}

// An empty text style means the button style's own. "Music" in the options passes "button42" and
// keeps it, while Close in More Games passes none and takes the text style of "quiet". The result
// is a view of the caller's or the theme's string, so use it at once and don't store it.
std::string_view captionStyle(std::string_view style, std::string_view textStyle) {
  return textStyle.empty() ? std::string_view(Theme::current().button(style).text) : textStyle;
}

}  // namespace

GameObject* button(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 offset,
                   const std::string& caption, std::function<void()> onClick,
                   std::string_view style, std::string_view textStyle) {
  Button* b = nullptr;
  GameObject* o = buttonBox(name, parent, size, anchor, offset, style, b);
  b->onClick.addListener(std::move(onClick));
  text(o, caption, captionStyle(style, textStyle));
  return o;
}

// Unlike button, it has no parameter for a text style, so the caption follows the button style.
// The two callbacks go to the pointer events, and the Button keeps no click listener.
GameObject* holdControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                        Vec2 offset, const std::string& caption, std::function<void()> down,
                        std::function<void()> up, std::string_view style) {
  Button* b = nullptr;  // for the pressed look
  GameObject* o = buttonBox(name, parent, size, anchor, offset, style, b);
  auto& events = o->addComponent<PointerEvents>();
  events.onPointerDown.push_back(std::move(down));
  events.onPointerUp.push_back(std::move(up));
  text(o, caption, captionStyle(style, {}));
  return o;
}

TextPanel styledPanel(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset, std::string_view style, const std::string& title,
                      const std::string& body) {
  const Theme& theme = Theme::current();
  TextPanel p;
  p.panel = panel(name, parent, size, anchor, offset, style);
  // Title height and drop come from the theme, but the body's 130 and -45 below are fixed, so
  // changing the theme's title spacing does not move the body.
  float titleHeight = theme.spacing("panelTitleHeight");
  GameObject* titleBox = uiElement("Title", p.panel, {size.x - 40, titleHeight}, {0.5f, 1},
                                   {0, -theme.spacing("panelTitleDrop")}, Color::clear());
  p.title = &text(titleBox, title, "panelTitle");
  // The body fills the panel under the title, 20 units above its bottom edge.
  float bodyHeight = std::max(50.0f, size.y - 130);
  GameObject* bodyBox =
      uiElement("Body", p.panel, {size.x - 60, bodyHeight}, {0.5f, 0.5f}, {0, -45}, Color::clear());
  p.body = &text(bodyBox, body, "panelBody");
  return p;
}

// The optional backing is a sibling of the heading's box, not its child. Only the box is returned,
// so hiding or moving it leaves the backing where it is.
GameObject* heading(GameObject* parent, const std::string& words, float y, std::string_view style,
                    bool backed) {
  if (backed) panel("HeadingBack", parent, {780, 104}, {0.5f, 1}, {0, y}, "headingBack");
  GameObject* box = uiElement("Heading", parent, {1400, 110}, {0.5f, 1}, {0, y}, Color::clear());
  text(box, words, style);
  return box;
}

float bannerLift() {
  return hudBannerAtTop() ? 0.0f : Theme::current().spacing("bannerClearance");
}

namespace {

// The clip fields of the sound controller, by the name the data file uses for each.
struct ClipField {
  // The key is both the JSON name and the name in fault messages; the member pointer says which
  // field of the controller it fills.
  const char* key;
  AudioClipRef SoundController::*clip;
  const char* builtIn;
};
// A new single clip needs only a row here: defaults, reading and the unknown-key check all walk
// this table. SoundNames keeps pointers to rows, so the table must live as long as the program.
constexpr ClipField kClips[] = {
    {"menu_music_clip", &SoundController::menu_music_clip, "menu_music"},
    {"ingame_music_clip", &SoundController::ingame_music_clip, "ingame_music"},
    {"btn_sound_clip", &SoundController::btn_sound_clip, "click"},
    {"level_complete", &SoundController::level_complete, "level_complete"},
    {"game_over", &SoundController::game_over, "game_over"},
    {"greenRing", &SoundController::greenRing, "green_ring"},
    {"carCrash", &SoundController::carCrash, "crash"},
    {"starsCollect", &SoundController::starsCollect, "star"},
};

struct ListField {
  const char* key;
  std::vector<AudioClipRef> SoundController::*list;
  std::vector<const char*> builtIn;
};
// The list counterpart of kClips, with the same rule for new rows. Built-in lists may differ in
// length.
const ListField kLists[] = {
    {"GreetingSoundsList",
     &SoundController::GreetingSoundsList,
     {"greeting_1", "greeting_2", "greeting_3"}},
    {"CrashSoundsList", &SoundController::CrashSoundsList, {"crash", "crash_metal"}},
    {"TrafficSoundsList", &SoundController::TrafficSoundsList, {"horn"}},
    {"DialogSoundsList", &SoundController::DialogSoundsList, {"dialog_1", "dialog_2", "dialog_3"}},
};

void builtInNames(SoundController& c) {
  for (const ClipField& f : kClips)
    c.*f.clip = Content::clip(f.builtIn);
  // Each list is emptied before it is filled, so calling this twice does not double the clips.
  for (const ListField& f : kLists) {
    (c.*f.list).clear();
    for (const char* n : f.builtIn)
      (c.*f.list).push_back(Content::clip(n));
  }
}

}  // namespace

namespace {

// The names a sound file gives, checked, before any clip is loaded.
struct SoundNames {
  // Empty when the file gives no volume, which leaves the caller's value in place.
  std::optional<float> volume;
  std::vector<std::pair<const ClipField*, std::string>> clips;
  std::vector<std::pair<const ListField*, std::vector<std::string>>> lists;
};

// Stops at the first fault and may leave `out` partly filled, so callers must drop it on an error.
// It checks form only: a string passes even if no clip has that name.
std::optional<DataFileError> readSoundNames(const std::filesystem::path& file, SoundNames& out) {
  nlohmann::json doc;
  if (auto e = readJsonObject(file, doc)) return e;
  // Paths are written like JSON pointers: a number as the second entry of CrashSoundsList is
  // reported at "/CrashSoundsList/1".
  auto fault = [&](std::string path, std::string message) {
    return DataFileError{file.string(), std::move(path), std::move(message)};
  };
  if (doc.contains("volume")) {
    if (!doc["volume"].is_number()) return fault("/volume", "expected a number from 0 to 1");
    float v = doc["volume"].get<float>();
    // Both ends are allowed: 0 and 1 pass, 1.2 is refused.
    if (v < 0 || v > 1) return fault("/volume", "expected a number from 0 to 1");
    out.volume = v;
  }
  for (const ClipField& f : kClips) {
    if (!doc.contains(f.key)) continue;
    if (!doc[f.key].is_string()) return fault(std::string("/") + f.key, "expected a sound name");
    out.clips.emplace_back(&f, doc[f.key].get<std::string>());
  }
  for (const ListField& f : kLists) {
    if (!doc.contains(f.key)) continue;
    const auto& names = doc[f.key];
    if (!names.is_array()) return fault(std::string("/") + f.key, "expected a list of names");
    std::vector<std::string> list;
    // An empty array passes with no turns of this loop and later replaces the built-in list with
    // an empty one.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (!names[i].is_string()) {
        return fault(std::string("/") + f.key + "/" + std::to_string(i), "expected a sound name");
      }
      list.push_back(names[i].get<std::string>());
    }
    out.lists.emplace_back(&f, std::move(list));
  }
  // Runs last, so a bad value under a known key is reported before a misspelt key. Matching is
  // exact: "Volume" is refused, because a typo would otherwise silently keep the default.
  for (const auto& entry : doc.items()) {
    bool known = entry.key() == "volume";
    for (const ClipField& f : kClips)
      known = known || entry.key() == f.key;
    for (const ListField& f : kLists)
      known = known || entry.key() == f.key;
    if (!known) return fault("/" + entry.key(), "not a field of the sound controller");
  }
  return std::nullopt;
}

}  // namespace

// Uses the loader's own reader and throws the names away, so a check and a real load report the
// same faults without touching a controller.
std::optional<DataFileError> checkSoundFile(const std::filesystem::path& file) {
  SoundNames names;
  return readSoundNames(file, names);
}

std::optional<DataFileError> loadSoundNames(const std::filesystem::path& file,
                                            SoundController& controller, float& volume) {
  // Defaults go in before the file is read, so a fault or an omitted key still leaves every field
  // assigned. Nothing from the file reaches the controller or the volume until all of it has
  // passed.
  builtInNames(controller);
  SoundNames names;
  if (auto e = readSoundNames(file, names)) return e;
  if (names.volume) volume = *names.volume;
  for (const auto& [field, name] : names.clips)
    controller.*field->clip = Content::clip(name);
  for (const auto& [field, list] : names.lists) {
    std::vector<AudioClipRef> clips;
    for (const std::string& name : list)
      clips.push_back(Content::clip(name));
    // A list from the file replaces the built-in one and is not merged with it: a single name for
    // CrashSoundsList leaves one clip, not three.
    controller.*field->list = std::move(clips);
  }
  return std::nullopt;
}

SoundController& wireSoundController() {
  GameObject* o = GameObject::create("SoundController");
  // The source sits on the same object as the controller, which lets the sandbox find it through
  // the controller and lower the music.
  AudioSource& source = o->addComponent<AudioSource>();
  source.loop = true;
  SoundController& sounds = o->addComponent<SoundController>();
  // Stays at 0.6 when the file has a fault or gives no volume; it is copied to the source only
  // after loading.
  float volume = 0.6f;
  if (auto e = loadSoundNames(Content::file("sound_controller.json"), sounds, volume)) {
    // A fault is logged but does not stop the scene, as the built-in clips are already in place.
    Log::error(e->text(), "; using the built-in sound names");
  }
  source.volume = volume;
  return sounds;
}

}  // namespace ape::kit
