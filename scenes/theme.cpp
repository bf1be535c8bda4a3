/*
 * Reads theme JSON into tables of named styles and hands those styles to the UI components. The
 * built-in text is parsed first, and its tables supply the names that the file rules accept. A
 * file is checked against those rules, then read over a copy of the built-in theme, and the result
 * is held in the runtime's state for the rest of the run. The apply methods look up a style by
 * name, then look up the colour that the style names, and copy the values into the component.
 */
#include "scenes/theme.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/device/json_file.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "scenes/content.h"
#include "scenes/theme_builtin.h"

namespace ape {

// The private tables of a theme, for the built-in table and the loader.
struct ThemeTables {
  static void read(const nlohmann::json& doc, Theme& t);
};

namespace {

constexpr double kMaxSize = 4000;  // canvas units: twice the reference layout's width

// Makes the check for a section's keys: an empty string accepts the key, anything else is the
// fault text, such as "not a colour the screens use". The map is captured by reference, so it must
// outlive the rule.
template <class Map>
std::function<std::string(const std::string&)> knownIn(const Map& map, const char* what) {
  return [&map, what](const std::string& key) {
    return map.count(key) ? std::string() : std::string("not ") + what + " the screens use";
  };
}

// Like knownIn, but for a value that refers to another table. Names are checked against the
// built-in table, which is enough because a file cannot add names of its own.
template <class Map>
DataRule nameIn(const Map& map, const char* what) {
  return DataRule::text().also([&map, what](const nlohmann::json& v) {
    return map.count(v.get<std::string>()) ? std::string()
                                           : std::string("names no ") + what + " of the theme";
  });
}

// Any word but "display" gives Body; the file rules let only "body" and "display" through.
Text::Face faceOf(const std::string& word) {
  return word == "display" ? Text::Face::Display : Text::Face::Body;
}

// Indexes four elements without a check, so it relies on the rule that a colour is a list of
// exactly four numbers.
Color colorOf(const nlohmann::json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

}  // namespace

// Must not use fileRules(), which calls this function for its known names and would re-enter the
// static's initialisation.
const Theme& Theme::builtIn() {
  // The built-in table is written as a theme file, so it reads with the same code.
  static const Theme theme = [] {
    // Starts from an empty theme, so a field the built-in text leaves out takes its default from
    // the style structs.
    Theme t;
    ThemeTables::read(nlohmann::json::parse(themeBuiltInText()), t);
    return t;
  }();
  return theme;
}

// The rules are built once and keep references into the built-in theme's maps. Both are statics,
// so the references stay good; a local copy of the theme here would leave them dangling.
const DataRule& Theme::fileRules() {
  const Theme& b = builtIn();
  static const DataRule rules = DataRule::object({
      {"colors",
       DataRule::map(DataRule::list(DataRule::number(0, 1), 4, 4), knownIn(b.colors_, "a colour"))},
      {"text", DataRule::map(DataRule::object({
                                 {"size", DataRule::integer(1, 400)},
                                 {"color", nameIn(b.colors_, "colour")},
                                 {"face", DataRule::oneOf({"body", "display"})},
                             }),
                             knownIn(b.text_, "a text style"))},
      {"panels", DataRule::map(DataRule::object({
                                   {"color", nameIn(b.colors_, "colour")},
                                   {"cornerRadius", DataRule::number(0, kMaxSize)},
                                   {"shadow", DataRule::number(0, kMaxSize)},
                               }),
                               knownIn(b.panels_, "a panel style"))},
      {"buttons", DataRule::map(DataRule::object({
                                    {"color", nameIn(b.colors_, "colour")},
                                    {"text", nameIn(b.text_, "text style")},
                                    {"pressedShade", DataRule::number(0, 1)},
                                    {"pressedScale", DataRule::positive(4)},
                                    {"disabledGrey", DataRule::number(0, 1)},
                                    {"disabledAlpha", DataRule::number(0, 1)},
                                    {"cornerRadius", DataRule::number(0, kMaxSize)},
                                    {"shadow", DataRule::number(0, kMaxSize)},
                                }),
                                knownIn(b.buttons_, "a button style"))},
      {"spacing", DataRule::map(DataRule::positive(kMaxSize), knownIn(b.spacing_, "a spacing"))},
      {"transitionSeconds", DataRule::number(0, 10)},
  });
  return rules;
}

// Merges doc into whatever t already holds. It serves both an empty theme (the built-in text) and
// a copy of the built-in theme (a file).
void ThemeTables::read(const nlohmann::json& doc, Theme& t) {
  // The rules have checked every value present; a missing key keeps its built-in value.
  auto field = [](const nlohmann::json& o, const char* key, auto& value) {
    // The target's own type picks the JSON conversion, a string for color and a float for shadow.
    // decltype gives a reference here, which get() cannot return as a fresh value, so it is
    // stripped.
    if (o.contains(key)) value = o[key].get<std::remove_reference_t<decltype(value)>>();
  };
  if (doc.contains("colors"))
    for (const auto& [name, v] : doc["colors"].items())
      t.colors_[name] = colorOf(v);
  if (doc.contains("text")) {
    for (const auto& [name, v] : doc["text"].items()) {
      // operator[] returns the existing style to edit in place, so an entry with only "size" keeps
      // its colour and face. A new name is created with the struct defaults, which is how the
      // built-in tables get filled.
      TextStyle& s = t.text_[name];
      field(v, "size", s.size);
      field(v, "color", s.color);
      if (v.contains("face")) s.face = faceOf(v["face"].get<std::string>());
    }
  }
  if (doc.contains("panels")) {
    for (const auto& [name, v] : doc["panels"].items()) {
      PanelStyle& s = t.panels_[name];
      field(v, "color", s.color);
      field(v, "cornerRadius", s.cornerRadius);
      field(v, "shadow", s.shadow);
    }
  }
  if (doc.contains("buttons")) {
    for (const auto& [name, v] : doc["buttons"].items()) {
      ButtonStyle& s = t.buttons_[name];
      field(v, "color", s.color);
      field(v, "text", s.text);
      field(v, "pressedShade", s.pressedShade);
      field(v, "pressedScale", s.pressedScale);
      field(v, "disabledGrey", s.disabledGrey);
      field(v, "disabledAlpha", s.disabledAlpha);
      field(v, "cornerRadius", s.cornerRadius);
      field(v, "shadow", s.shadow);
    }
  }
  if (doc.contains("spacing"))
    for (const auto& [name, v] : doc["spacing"].items())
      t.spacing_[name] = v.get<float>();
  field(doc, "transitionSeconds", t.transitionSeconds_);
}

// The result is the built-in theme plus the file; what out held before is replaced, not merged.
std::optional<DataFileError> Theme::load(const std::filesystem::path& file, Theme& out) {
  nlohmann::json doc;
  if (auto e = readJsonFile(file, fileRules(), doc)) return e;
  // Reading into a separate copy means out changes only once everything has been read.
  Theme t = builtIn();
  ThemeTables::read(doc, t);
  out = std::move(t);
  return std::nullopt;
}

namespace {

// The theme of one run, read on first use.
struct RunTheme {
  std::optional<Theme> theme;
};

}  // namespace

// An empty optional means the theme has not been read in this run. It is filled even after a
// failed load, which keeps the file from being read and the error logged again at each call.
const Theme& Theme::current() {
  auto& held = Runtime::current().state<RunTheme>().theme;
  if (!held) {
    Theme t = builtIn();
    if (auto e = load(Content::file("theme.json"), t)) {
      Log::error(e->text(), "; the screens keep their built-in look");
    }
    held = std::move(t);
  }
  return *held;
}

namespace {

// The fallback is static so that the returned reference stays valid. Each table type has its own:
// an unknown spacing gives 0, an unknown text style gives size 40 in "white". The maps use
// std::less<>, so a string_view is looked up without building a string.
template <class Map>
const typename Map::mapped_type& find(const Map& map, std::string_view name, const char* what) {
  static const typename Map::mapped_type fallback{};
  auto it = map.find(name);
  if (it != map.end()) return it->second;
  Log::error("the theme has no ", what, " named \"", std::string(name), "\"");
  return fallback;
}

}  // namespace

Color Theme::color(std::string_view name) const {
  return find(colors_, name, "colour");
}

const TextStyle& Theme::text(std::string_view name) const {
  return find(text_, name, "text style");
}

const PanelStyle& Theme::panel(std::string_view name) const {
  return find(panels_, name, "panel style");
}

const ButtonStyle& Theme::button(std::string_view name) const {
  return find(buttons_, name, "button style");
}

float Theme::spacing(std::string_view name) const {
  return find(spacing_, name, "spacing");
}

// The parameter named text hides the method of that name, hence this->text.
void Theme::applyText(Text& text, std::string_view style) const {
  const TextStyle& s = this->text(style);
  text.fontSize = s.size;
  text.color = color(s.color);
  text.face = s.face;
}

void Theme::applyPanel(Image& image, std::string_view style) const {
  const PanelStyle& s = panel(style);
  image.color = color(s.color);
  image.cornerRadius = s.cornerRadius;
  image.shadow = s.shadow;
}

// image may be null; then only the held and disabled looks are set. The caption style named in
// s.text is not applied here.
void Theme::applyButton(Button& button, Image* image, std::string_view style) const {
  const ButtonStyle& s = this->button(style);
  button.pressedShade = s.pressedShade;
  button.pressedScale = s.pressedScale;
  button.disabledGrey = s.disabledGrey;
  button.disabledAlpha = s.disabledAlpha;
  if (image != nullptr) {
    image->color = color(s.color);
    image->cornerRadius = s.cornerRadius;
    image->shadow = s.shadow;
  }
}

}  // namespace ape
