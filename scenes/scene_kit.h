#pragma once
// The scene kit: the few helpers every scene builder uses, so builders read as a list of
// what is in the scene rather than as repeated set-up code.
//
// Objects
//   makeObject(name, parent, at, euler)       an empty object at a local pose
//   hidden(name, parent)                      an object created inactive
//   withMesh(object, mesh, color)             adds a mesh filter and a plain-coloured renderer
//   makeShape(name, parent, mesh, color, at, euler)   makeObject + withMesh
//   makeSolid(name, parent, size, at, color, euler, tag)  a box with a matching collider
//   makeTrigger(object, size, center)         adds a trigger box to an object
//   make<Components...>(name, parent)         an object with default-built components,
//                                             returned with references to each of them
// Interface (canvas units: the 1920x1080 reference layout, y up)
//   makeCanvas(name)                          a canvas root
//   uiElement(name, parent, size, anchor, offset, color)  a laid-out box; a colour with
//                                             alpha 0 adds no image
//   label(parent, text, fontSize, name)       a text stretched over its parent
//   hudButton(name, parent, size, anchor, offset, caption, onClick)
//                                             a pressable button with a caption
//   holdButton(name, parent, size, anchor, offset, caption, down, up)
//                                             a hold-down control (pointer down and up)
//   textPanel(name, parent, size, anchor, offset, color, title, body)
//                                             a panel with a title line and a body text
//   call(component, f)                        a button action that runs f on the component
//                                             while it lives, through a Ref
// Themed interface (the look comes from the run's Theme, data/theme.json, by style name)
//   panel(name, parent, size, anchor, offset, style)      a box in a panel style
//   text(parent, text, style, name)           a text in a text style, stretched over its parent
//   caption(parent, name, size, anchor, offset, text, style)  a text in a box of its own
//   button(name, parent, size, anchor, offset, caption, onClick, style, textStyle)
//                                             a button in a button style; the caption takes
//                                             textStyle, or the style's own text style
//   holdControl(name, parent, size, anchor, offset, caption, down, up, style)
//                                             a hold-down control in a button style
//   styledPanel(name, parent, size, anchor, offset, style, title, body)
//                                             textPanel in a panel style, with the theme's
//                                             panelTitle and panelBody texts
//   heading(parent, text, y, style, backed)   a screen's title across the top, optionally on
//                                             a dark backing
//   bannerLift()                              how far a screen's bottom row sits above the
//                                             house banner's strip (0 when it is at the top)
// Sound
//   wireSoundController(file)                 the "SoundController" object with its looping
//                                             source, every clip named by the data file
//                                             (data/sound_controller.json); a bad file is
//                                             logged and the built-in names are used
//   checkSoundFile(file)                      the same file's checks alone
//
// Call all of them inside a build scope (a scene builder runs in one), so the components
// wake after every field is set.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/device/data_file_error.h"
#include "platform/render/mesh.h"

namespace ape {

class Button;
class SoundController;
class Text;

namespace kit {

GameObject* makeObject(const std::string& name, GameObject* parent = nullptr,
                       const Vec3& at = {0, 0, 0}, const Vec3& euler = {0, 0, 0});
GameObject* hidden(const std::string& name, GameObject* parent = nullptr);
GameObject* withMesh(GameObject* object, MeshRef mesh, Color color);
GameObject* makeShape(const std::string& name, GameObject* parent, MeshRef mesh, Color color,
                      const Vec3& at = {0, 0, 0}, const Vec3& euler = {0, 0, 0});
// A box of `size` metres with a box collider; static unless a rigid body is added later.
GameObject* makeSolid(const std::string& name, GameObject* parent, const Vec3& size, const Vec3& at,
                      Color color, const Vec3& euler = {0, 0, 0}, const char* tag = nullptr);
// Adds a trigger box (size in metres, centre in the object's local space).
GameObject* makeTrigger(GameObject* object, const Vec3& size, const Vec3& center = {0, 0, 0});

// An object with default-built components: auto [o, camera, listener] =
// make<Camera, AudioListener>("Main Camera");
template <class... Cs>
std::tuple<GameObject*, Cs&...> make(const std::string& name, GameObject* parent = nullptr) {
  GameObject* o = GameObject::create(name, parent);
  return std::tuple<GameObject*, Cs&...>(o, o->addComponent<Cs>()...);
}

GameObject* makeCanvas(const std::string& name);
GameObject* uiElement(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset, Color color);
Text& label(GameObject* parent, const std::string& text, int fontSize,
            const std::string& name = "Label");
GameObject* hudButton(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset, const std::string& caption, std::function<void()> onClick,
                      Color color = Color{1, 1, 1, 0.35f}, int fontSize = 34);
GameObject* holdButton(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                       Vec2 offset, const std::string& caption, std::function<void()> down,
                       std::function<void()> up, Color color = Color{1, 1, 1, 0.35f},
                       int fontSize = 44);

struct TextPanel {
  GameObject* panel = nullptr;
  Text* title = nullptr;  // the top line
  Text* body = nullptr;   // the text under it
};
TextPanel textPanel(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                    Vec2 offset, Color color, const std::string& title,
                    const std::string& body = {});

GameObject* panel(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 offset,
                  std::string_view style);
Text& text(GameObject* parent, const std::string& text, std::string_view style,
           const std::string& name = "Label");
Text& caption(GameObject* parent, const std::string& name, Vec2 size, Vec2 anchor, Vec2 offset,
              const std::string& text, std::string_view style);
GameObject* button(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor, Vec2 offset,
                   const std::string& caption, std::function<void()> onClick,
                   std::string_view style, std::string_view textStyle = {});
GameObject* holdControl(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                        Vec2 offset, const std::string& caption, std::function<void()> down,
                        std::function<void()> up, std::string_view style);
TextPanel styledPanel(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor,
                      Vec2 offset, std::string_view style, const std::string& title,
                      const std::string& body = {});
GameObject* heading(GameObject* parent, const std::string& text, float y,
                    std::string_view style = "heading", bool backed = false);
float bannerLift();

// A button action bound to a component: runs f(component) while it lives, nothing after
// it is destroyed.
template <class T, class F>
std::function<void()> call(T* target, F f) {
  Ref<T> ref(target);
  return [ref, f] {
    if (ref) f(*ref);
  };
}

// Reads the clip names of the sound controller from `file` into `controller` and the
// volume of its source; a missing name keeps the built-in one. Returns the file's fault.
std::optional<DataFileError> loadSoundNames(const std::filesystem::path& file,
                                            SoundController& controller, float& volume);
// Checks a sound controller file without loading any clip (for --check-data).
std::optional<DataFileError> checkSoundFile(const std::filesystem::path& file);
// Creates the "SoundController" object wired from data/sound_controller.json.
SoundController& wireSoundController();

}  // namespace kit
}  // namespace ape
