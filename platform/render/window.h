#pragma once
// Window: the desktop window with its OpenGL 3.3 core context, and the events it receives
// translated into our own form (the input layer consumes them).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ape {

struct WindowEvent {
  enum class Type {
    Quit,
    Resized,
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    MouseMove,
    PadAxis,
    PadButtonDown,
    PadButtonUp,
    TouchDown,
    TouchUp,
    TouchMove,
    Tilt  // the device's accelerometer, in g: x, y, z in `tilt`
  };
  Type type = Type::Quit;
  std::string key;  // key name, lower case ("a", "left", "space", "escape", "f11")
  bool repeat = false;
  int x = 0, y = 0;  // pointer position in window pixels
  int button = 0;    // mouse button (1 left), pad button index, or finger id
  int axis = 0;      // pad axis index
  float value = 0;   // pad axis value, -1..1
  float tilt[3] = {0, 0, 0};
};

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // for screenshots: render without showing the window
  std::string title = "apetruck";
};

class Window {
 public:
  // The window's icon, in the content folder.
  static constexpr const char* kIconFile = "icons/64x64/apetruck.png";
  // Opens the window; on failure (no display among them) returns nullptr and sets `error`.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::vector<WindowEvent> pollEvents();
  // Shows the frame; on the offscreen driver it also waits until the frame is drawn.
  void swap();
  // Waits until everything drawn so far is done (for frames that are never shown).
  void finish();
  // Drawing without a display (SDL's offscreen driver): swap never waits for one.
  bool offscreen() const;
  // The display's refresh rate in frames a second (60 when unknown).
  int refreshRate() const;
  void toggleFullscreen();
  // Size of the drawable area in pixels.
  int width() const;
  int height() const;
  // The current back buffer as RGB rows, top row first (read it before swap()).
  std::vector<std::uint8_t> readPixels() const;
  std::string rendererName() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Writes RGB rows (top first) as a PNG file; false on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace ape
