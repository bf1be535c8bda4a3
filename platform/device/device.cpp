/*
 * Implements the device services over one state record held by the current runtime. The keep-awake
 * and quit calls only store flags for other code to read. An address passes isOpenableUrl first
 * and then goes to the installed launcher or, with none, to launchBrowser. The device identifier
 * is taken from memory, then from the data folder, and is made anew only when both fail. Settings
 * go through the rule table before anything is stored.
 */
#include "platform/device/device.h"

#include "platform/device/data_rules.h"
#include "platform/device/json_file.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/regular_file.h"
#include "platform/core/runtime.h"
#include "platform/device/data_folder.h"

#ifdef __EMSCRIPTEN__
// A page opens the address in a new tab (or window), with no hold on the page it came from.
// Only http and https addresses, as on the desktop; under Node there is no page to open from.
EM_JS(int, openInNewTab, (const char* address), {
  var url = UTF8ToString(address);
  var lower = url.toLowerCase();
  if (lower.indexOf('https://') != 0 && lower.indexOf('http://') != 0) return 0;
  if (typeof window != 'object' || !window.open) return 0;
  window.open(url, '_blank', 'noopener');
  return 1;
});
#else
extern char** environ;
#endif

namespace ape {
namespace {

// Empty members carry meaning: no launcher selects launchBrowser, and an empty deviceIdentifier
// means it has not been read or made in this run.
struct DeviceState {
  bool keepAwake = false;
  bool quitRequested = false;
  Device::UrlLauncher launcher;
  std::string appIdentifier;
  std::string deviceIdentifier;
};

// Each run's device state lives in its runtime; there is none outside one.
DeviceState& state() {
  return Runtime::current().state<DeviceState>();
}

#ifdef __EMSCRIPTEN__
// A page opens the address in a new tab (see openInNewTab above).
bool launchBrowser(const std::string& url) {
  if (openInNewTab(url.c_str()) != 0) return true;
  Log::error("openURL: this page cannot open ", url);
  return false;
}
#else
// Runs xdg-open detached: an intermediate child spawns it and exits at once, so the
// browser is adopted by init and never left as a zombie of the game.
bool launchBrowser(const std::string& url) {
  std::string program = "xdg-open";
  // The argument list must end in a null pointer, and it only borrows the two strings, which
  // outlive the spawn call.
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = fork();
  if (child < 0) {
    Log::error("openURL: cannot start the browser");
    return false;
  }
  if (child == 0) {
    pid_t browser = 0;
    // Searches PATH for the program and hands it the game's own environment.
    int rc = posix_spawnp(&browser, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // _exit skips the exit handlers and stdio flushing that the child inherited from the game;
    // running them here could write buffered output twice.
    _exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  // A signal can interrupt the wait, so it is retried. It blocks only until the intermediate child
  // exits, not for as long as the browser runs.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Success means that xdg-open was started, not that a page was shown.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Log::error("openURL: xdg-open could not be started");
    return false;
  }
  return true;
}
#endif

// Fills 16 bytes from four 32-bit random words, then overwrites the fixed version and variant bits
// before printing.
std::string makeIdentifier() {
  std::random_device device;
  unsigned char bytes[16];
  for (int i = 0; i < 16; i += 4) {
    std::uint32_t word = device();
    for (int k = 0; k < 4; ++k)
      bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
  }
  // The low four bits stay random: 0xff becomes 0x4f, so the third group starts with 4.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4 (random)
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
    // isDeviceIdentifier expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0f];
  }
  return out;
}

std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
    ++start;
  return text.substr(start);
}

}  // namespace

void Device::setKeepAwake(bool keepAwake) {
  state().keepAwake = keepAwake;
}

bool Device::keepAwake() {
  return state().keepAwake;
}

void Device::quit() {
  state().quitRequested = true;
}

bool Device::quitRequested() {
  return state().quitRequested;
}

void Device::releaseUnusedAssets() {
  Log::debug("releaseUnusedAssets: nothing to release");
}

bool Device::isOpenableUrl(std::string_view url) {
  std::string lower;
  for (char c : url.substr(0, 8))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t hostStart = 0;
  if (lower.rfind("https://", 0) == 0) {
    hostStart = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    hostStart = 7;
  } else {
    return false;
  }
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // This also refuses an embedded null character, which would cut the address short once it is
    // passed on as a C string.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  if (hostStart >= url.size()) return false;
  char first = url[hostStart];
  return first != '/' && first != '?' && first != '#';
}

bool Device::openURL(std::string_view url) {
  if (!isOpenableUrl(url)) {
    Log::warn("openURL: refused \"", url, "\": only http and https addresses are opened");
    return false;
  }
  std::string address(url);
  const UrlLauncher& launcher = state().launcher;
  return launcher ? launcher(address) : launchBrowser(address);
}

void Device::setUrlLauncher(UrlLauncher launcher) {
  state().launcher = std::move(launcher);
}

const std::string& Device::appIdentifier() {
  return state().appIdentifier;
}

void Device::setAppIdentifier(std::string identifier) {
  state().appIdentifier = std::move(identifier);
}

const DataRule& Device::settingsRules() {
  // "appIdentifier": the game's reverse-domain name ("org.example.game"), required.
  static const DataRule rules = DataRule::object({
      {"appIdentifier", DataRule::text().also([](const nlohmann::json& v) -> std::string {
         // get throws on a value that is not a string, so this relies on the text rule's own check
         // running first.
         for (char c : v.get<std::string>()) {
           if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
             return "must be a reverse-domain name such as org.example.game";
         }
         return {};
       }),
       DataKey::Required},
  });
  return rules;
}

std::optional<DataFileError> Device::loadSettings(const std::filesystem::path& file) {
  nlohmann::json root;
  // A fault returns before the state is touched, so the earlier identifier stays. Past this point
  // the required key is known to be present.
  if (auto error = readJsonFile(file, settingsRules(), root)) return error;
  setAppIdentifier(root["appIdentifier"].get<std::string>());
  return std::nullopt;
}

// The returned reference points into the current runtime's state, so copy the string if it must
// outlive the run.
const std::string& Device::deviceIdentifier() {
  DeviceState& s = state();
  if (!s.deviceIdentifier.empty()) return s.deviceIdentifier;

  std::filesystem::path file = DataFolder::file("device_id");
  {
    // The file holds one identifier and a line end; a larger one is not ours.
    constexpr std::uintmax_t kMaxBytes = 4096;
    std::string text;
    auto fault = RegularFile::read(file, kMaxBytes, text);
    std::string kept = trimmed(text);
    if (!fault && isDeviceIdentifier(kept)) {
      s.deviceIdentifier = kept;
      return s.deviceIdentifier;
    }
    if (!fault) {
      // A missing file is the normal first run and passes silently; other read faults and
      // malformed contents are logged before being replaced.
      Log::warn("device identifier in ", file.string(), " is malformed; making a new one");
    } else if (fault->kind != FileFault::Kind::Missing) {
      Log::warn("device identifier file ", fault->text(file), "; making a new one");
    }
  }

  // Stored before the write, so later calls return the same identifier even when the file cannot
  // be written.
  s.deviceIdentifier = makeIdentifier();
  if (auto fault = RegularFile::write(file, s.deviceIdentifier + "\n")) {
    Log::error("device identifier cannot be kept: ", fault->text(file),
               "; it lasts for this run only");
  }
  return s.deviceIdentifier;
}

bool Device::isDeviceIdentifier(std::string_view text) {
  // 32 hexadecimal digits plus four dashes. Upper-case digits pass as well, and the version and
  // variant bits are not examined.
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace ape
