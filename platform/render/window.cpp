/*
 * Wraps an SDL window and its OpenGL context: opening, input, presenting and reading back frames.
 * Window::open() starts SDL, then builds up an Impl whose destructor undoes whatever was reached,
 * so a later failure can simply return. pollEvents() turns SDL's queue into WindowEvents, opening
 * pads that are plugged in along the way. The GL calls here work on the context open() left
 * current, so they belong on that thread. writePng() stands apart and needs no window.
 */
#include "platform/render/window.h"

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/content_folder.h"
#include "platform/core/log.h"
#include "platform/core/regular_file.h"

namespace ape {

// Owns the SDL handles. The destructor closes devices first, then the context before its window,
// and shuts the subsystems last because the handles depend on them. Null checks let it run on a
// half-built window.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::vector<SDL_GameController*> pads;
  SDL_Sensor* accelerometer = nullptr;
  bool offscreen = false;  // SDL's offscreen driver (EGL, no display)
  ~Impl() {
    if (accelerometer != nullptr) SDL_SensorClose(accelerometer);
    for (SDL_GameController* p : pads)
      SDL_GameControllerClose(p);
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
  }
};

namespace {

// The game's icon from the content folder; a missing icon leaves the system's.
void setIcon(SDL_Window* window) {
  std::string file = ContentFolder::file(Window::kIconFile).string();
  // Read as every content file is (a regular file under a limit), so a pipe in its place
  // cannot hold the window's opening.
  constexpr std::uintmax_t kMaxIconBytes = 4u << 20;
  std::string bytes;
  if (auto fault = RegularFile::read(file, kMaxIconBytes, bytes)) {
    Log::debug("window: no icon: ", fault->text(file));
    return;
  }
  int w = 0, h = 0, channels = 0;
  // Forced to 4 channels to match the 32-bit format and the w * 4 row pitch given to the surface
  // below.
  unsigned char* pixels =
      stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    Log::debug("window: no icon at ", file);
    return;
  }
  // The surface borrows the pixels instead of copying them, so they must outlive it and are freed
  // last. RGBA32 means R, G, B, A in byte order on either endianness.
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon != nullptr) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(pixels);
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as not set, here and in isSet.
  bool driverAsked = asked != nullptr && *asked != '\0';
  auto isSet = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  constexpr const char* kNoDisplay =
      "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY reaches one)";
  // Asking SDL with neither set only has its drivers print their own complaints. A page
  // always has its canvas to draw on.
  bool pageCanvas = false;
#ifdef __EMSCRIPTEN__
  pageCanvas = true;
#endif
  // A hidden window or an explicitly chosen driver skips this check, as both may run without a
  // display.
  if (!pageCanvas && !driverAsked && !options.hidden && !isSet("DISPLAY") &&
      !isSet("WAYLAND_DISPLAY")) {
    error = kNoDisplay;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  // With no display SDL falls back on its offscreen driver by itself: a window nobody can see.
  // That is only wanted when asked for (SDL_VIDEODRIVER) or for a hidden screenshot window.
  const char* chosen = SDL_GetCurrentVideoDriver();
  bool invisibleDriver = chosen != nullptr && (std::string_view(chosen) == "offscreen" ||
                                               std::string_view(chosen) == "dummy");
  if (invisibleDriver && !options.hidden && !driverAsked) {
    // No Impl exists yet to do this, so the subsystems are shut by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    error = kNoDisplay;
    return nullptr;
  }
  // From here on the destructor of impl cleans up on each early return.
  auto impl = std::make_unique<Impl>();
#ifdef __EMSCRIPTEN__
  // In the browser: WebGL 2, which is OpenGL ES 3.0 (the shaders say so in their header).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  // The page's canvas has no alpha unless asked for, and WebGL resolves a multisampled
  // RGBA target only into a back buffer of the same format.
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
#else
  // Context attributes are read when the window and context are created, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (impl->window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  setIcon(impl->window);
  impl->context = SDL_GL_CreateContext(impl->window);
  if (impl->context == nullptr) {
    error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
    return nullptr;
  }
  // The swap interval applies to the current context, so this must follow its creation. 1 waits
  // for the display's refresh and 0 does not.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  const char* driver = SDL_GetCurrentVideoDriver();
  impl->offscreen = driver != nullptr && std::string_view(driver) == "offscreen";
  // A tilt sensor where the machine has one (tablets, convertibles, phones).
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // Stops at the first accelerometer that opens; one that fails to open leaves the pointer null
    // and the search goes on.
    for (int i = 0; i < SDL_NumSensors() && impl->accelerometer == nullptr; ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) impl->accelerometer = SDL_SensorOpen(i);
    }
  }
  // Joystick indices cover devices of every kind, so those without a game controller mapping are
  // skipped.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) {
      if (SDL_GameController* pad = SDL_GameControllerOpen(i)) impl->pads.push_back(pad);
    }
  }
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type that can be deleted.
Window::~Window() = default;

namespace {
// Key names are SDL's own in lower case, so the space bar gives "space" and the left shift key
// "left shift". Taking unsigned char matters because tolower is undefined for negative values.
std::string keyName(SDL_Keycode code) {
  std::string name = SDL_GetKeyName(code);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}
}  // namespace

// Drains the queue without waiting and returns the events in order. Inside the switch, break leads
// to the push at the bottom, while continue drops the event and fetches the next one.
std::vector<WindowEvent> Window::pollEvents() {
  std::vector<WindowEvent> out;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    WindowEvent w;
    switch (e.type) {
      case SDL_QUIT:
        w.type = WindowEvent::Type::Quit;
        break;
      case SDL_WINDOWEVENT:
        // SIZE_CHANGED is sent for resizes by the user and by the program alike. Its numbers are
        // in window units, which can differ from the pixels of width() and height() on a
        // high-density display.
        if (e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) continue;
        w.type = WindowEvent::Type::Resized;
        w.x = e.window.data1;
        w.y = e.window.data2;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        w.type = e.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
        w.key = keyName(e.key.keysym.sym);
        // Repeats from a held key are passed on with this flag set, so a caller that wants single
        // presses must test it.
        w.repeat = e.key.repeat != 0;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        w.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::MouseDown
                                               : WindowEvent::Type::MouseUp;
        w.button = e.button.button;
        w.x = e.button.x;
        w.y = e.button.y;
        break;
      case SDL_MOUSEMOTION:
        w.type = WindowEvent::Type::MouseMove;
        w.x = e.motion.x;
        w.y = e.motion.y;
        break;
      case SDL_CONTROLLERAXISMOTION:
        w.type = WindowEvent::Type::PadAxis;
        w.axis = e.caxis.axis;
        // The raw axis runs from -32768 to 32767, so the lowest value divides to slightly under -1
        // and is raised to exactly -1.
        w.value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        w.type = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEvent::Type::PadButtonDown
                                                    : WindowEvent::Type::PadButtonUp;
        w.button = e.cbutton.button;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        w.type = e.type == SDL_FINGERDOWN ? WindowEvent::Type::TouchDown
                 : e.type == SDL_FINGERUP ? WindowEvent::Type::TouchUp
                                          : WindowEvent::Type::TouchMove;
        int ww = 0, wh = 0;
        // Finger positions arrive as fractions of the window, so they are scaled to the units
        // mouse events use: 0.5 across a 1280-wide window gives 640.
        SDL_GetWindowSize(impl_->window, &ww, &wh);
        w.x = static_cast<int>(e.tfinger.x * static_cast<float>(ww));
        w.y = static_cast<int>(e.tfinger.y * static_cast<float>(wh));
        // The finger id is 64-bit, and the remainder fits it into an int. It stays the same from
        // touch down to touch up, so 12345 is reported as 345 throughout.
        w.button = static_cast<int>(e.tfinger.fingerId % 1000);
        break;
      }
      case SDL_SENSORUPDATE:
        if (impl_->accelerometer == nullptr ||
            e.sensor.which != SDL_SensorGetInstanceID(impl_->accelerometer)) {
          continue;
        }
        w.type = WindowEvent::Type::Tilt;
        // SDL reports metres per second squared; dividing by standard gravity gives multiples of
        // g, so an axis pointing straight up at rest reads about 1.
        for (int k = 0; k < 3; ++k)
          w.tilt[k] = e.sensor.data[k] / SDL_STANDARD_GRAVITY;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // For this event, which is a device index, as SDL_GameControllerOpen expects. A pad
        // already opened at startup may be announced again; SDL counts its opens, and each entry
        // in pads is matched by one close.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          impl_->pads.push_back(pad);
        }
        continue;
      default:
        continue;
    }
    out.push_back(std::move(w));
  }
  return out;
}

void Window::swap() {
  SDL_GL_SwapWindow(impl_->window);
  // The offscreen driver's swap neither waits for anything nor flushes: without this the
  // software rasteriser queues frame after frame and memory grows without bound.
  if (impl_->offscreen) glFinish();
}

void Window::finish() {
  // Blocks until the GL work submitted so far has completed.
  glFinish();
}

bool Window::offscreen() const {
  return impl_->offscreen;
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  // A failed query, or a rate under 30 such as the 0 SDL uses for unknown, falls through to 60.
  if (SDL_GetWindowDisplayMode(impl_->window, &mode) == 0 && mode.refresh_rate >= 30) {
    return mode.refresh_rate;
  }
  return 60;
}

void Window::toggleFullscreen() {
  Uint32 flags = SDL_GetWindowFlags(impl_->window);
  // The desktop flag includes the plain fullscreen bit, so either kind of fullscreen counts as
  // full and is switched back to a window.
  bool full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int Window::width() const {
  int w = 0, h = 0;
  // Drawable size in pixels, not window units, which is what GL viewports and readPixels() need.
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

// Returns the back buffer as tightly packed RGB, top row first. Call it after drawing and before
// swap(), since the back buffer's contents are undefined once swapped.
std::vector<std::uint8_t> Window::readPixels() const {
  int w = width(), h = height();
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  // The default alignment of 4 would pad rows: at width 5 a row is 15 bytes but would be written
  // as 16, running past the end of the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  // GL rows start at the bottom; images start at the top.
  std::size_t row = static_cast<std::size_t>(w) * 3;
  // Swaps rows from both ends towards the middle. With 5 rows, 0 trades with 4 and 1 with 3, while
  // row 2 stays.
  for (int y = 0; y < h / 2; ++y) {
    std::swap_ranges(rgb.begin() + static_cast<std::ptrdiff_t>(y * row),
                     rgb.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     rgb.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
  }
  return rgb;
}

std::string Window::rendererName() const {
  // glGetString returns null when it fails, and a std::string must not be built from that.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name != nullptr ? name : "unknown";
}

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || rgb.size() < static_cast<std::size_t>(width * height * 3)) {
    return false;
  }
  // Encoded in memory and written here, so a write that fails (a full disk) is seen: the
  // library's own file writer reports success whatever fwrite and fclose say.
  std::string png;
  // Captures nothing so that it converts to the plain function pointer stb expects; the string
  // travels through context. It appends because the output may arrive in several pieces.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) == 0) {
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so a late write error shows in the stream state tested
  // next. A file that never opened also ends up false there.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace ape
