#pragma once
// Theme: the look of every screen, by name, from data/theme.json: the colours, the text
// styles (size, colour, typeface), the panel styles (colour, corner radius, drop shadow),
// the button styles (colour, caption style, held and disabled looks), the spacing of the
// layout and the screen transition time. Builders ask for a style by its name; changing
// the file alone restyles the game.
//
// The file may leave any entry out (it keeps its built-in value); every entry it has must
// be one the screens know, of the right kind and range. The theme is read once per run and
// kept in the runtime (Theme::current); a bad file is reported and the built-in theme used,
// so the game still runs.
//
//   {
//     "colors":  {"gold": [1, 0.85, 0.2, 1], ...},                  RGBA, each 0 to 1
//     "text":    {"menuTitle": {"size": 96, "color": "gold", "face": "body"}, ...},
//     "panels":  {"menuBox": {"color": "panel", "cornerRadius": 0, "shadow": 0}, ...},
//     "buttons": {"action": {"color": "action", "text": "button48", "pressedShade": 0.75,
//                 "pressedScale": 1, "disabledGrey": 0.6, "disabledAlpha": 0.6,
//                 "cornerRadius": 0, "shadow": 0}, ...},
//     "spacing": {"bannerClearance": 150, ...},                       canvas units
//     "transitionSeconds": 0
//   }

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/device/data_file_error.h"
#include "platform/device/data_rules.h"
#include "platform/ui/text.h"

namespace ape {

class Button;
class Image;

struct TextStyle {
  int size = 40;  // canvas units
  std::string color = "white";
  Text::Face face = Text::Face::Body;
  bool operator==(const TextStyle&) const = default;
};

struct PanelStyle {
  std::string color = "panel";
  float cornerRadius = 0;  // canvas units; 0 is square
  float shadow = 0;        // size of the drop shadow in canvas units; 0 is none
  bool operator==(const PanelStyle&) const = default;
};

struct ButtonStyle {
  std::string color = "quiet";
  std::string text = "button48";  // the caption's text style
  float pressedShade = 0.75f;     // colour factor while held
  float pressedScale = 1.0f;      // size factor while held
  float disabledGrey = 0.6f;      // brightness of a disabled button's grey
  float disabledAlpha = 0.6f;     // opacity factor of a disabled button
  float cornerRadius = 0;
  float shadow = 0;
  bool operator==(const ButtonStyle&) const = default;
};

class Theme {
 public:
  // The theme of the current run: data/theme.json, read on first use (a bad file is
  // logged once and the built-in theme is used).
  static const Theme& current();
  // The look the game has without a theme file.
  static const Theme& builtIn();
  // Reads `file` over the built-in theme into `out`. Returns the file's fault (and leaves
  // `out` as it was).
  static std::optional<DataFileError> load(const std::filesystem::path& file, Theme& out);
  // What the file may hold (the known names of each section); for the loader and --check-data.
  static const DataRule& fileRules();

  // Lookups by name. An unknown name is a builder's mistake: it is logged and a plain
  // default is returned, so the screen still builds.
  Color color(std::string_view name) const;
  const TextStyle& text(std::string_view name) const;
  const PanelStyle& panel(std::string_view name) const;
  const ButtonStyle& button(std::string_view name) const;
  float spacing(std::string_view name) const;
  float transitionSeconds() const { return transitionSeconds_; }

  // Gives a component the look of a style.
  void applyText(Text& text, std::string_view style) const;
  void applyPanel(Image& image, std::string_view style) const;
  void applyButton(Button& button, Image* image, std::string_view style) const;

  bool operator==(const Theme&) const = default;

 private:
  friend struct ThemeTables;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TextStyle, std::less<>> text_;
  std::map<std::string, PanelStyle, std::less<>> panels_;
  std::map<std::string, ButtonStyle, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> spacing_;
  float transitionSeconds_ = 0;
};

}  // namespace ape
