#pragma once
// Device: the services of the machine the game runs on. Each runtime keeps its own
// device state (settings, launcher, flags), so every test starts from a fresh one; using
// it with no live runtime aborts.
//
//   keep-awake        a flag the window layer applies (the screen does not dim)
//   quit              a request the app loop reads; it then ends the run
//   openURL           http and https addresses only, opened in the browser without a shell
//   appIdentifier     the app's store identifier, from data/device.json
//   deviceIdentifier  a random identifier made once and kept in the data folder

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/data_file_error.h"

namespace ape {

class DataRule;

class Device {
 public:
  static void setKeepAwake(bool keepAwake);
  static bool keepAwake();

  // Asks the app loop to end the run after this frame.
  static void quit();
  static bool quitRequested();

  // Nothing is cached by the desktop build, so there is nothing to release.
  static void releaseUnusedAssets();

  // True for an absolute http or https address with a host and no spaces or control
  // characters: the only addresses the game hands to the browser.
  static bool isOpenableUrl(std::string_view url);
  // Opens the address with the launcher. Anything isOpenableUrl refuses is logged and
  // not opened. Returns whether the launcher took it.
  static bool openURL(std::string_view url);

  // Starts the browser for an address already checked. The default runs xdg-open as a
  // detached process, with the address as its only argument and no shell in between.
  using UrlLauncher = std::function<bool(const std::string& url)>;
  // Replaces the launcher (headless runs and tests); an empty one restores the default.
  static void setUrlLauncher(UrlLauncher launcher);

  static const std::string& appIdentifier();
  static void setAppIdentifier(std::string identifier);
  // Reads "appIdentifier" (string) from a device settings file such as data/device.json;
  // the file must pass settingsRules().
  static std::optional<DataFileError> loadSettings(const std::filesystem::path& file);
  static const DataRule& settingsRules();

  // The identifier kept in the data folder's "device_id" file; made (36 characters,
  // 8-4-4-4-12 lower-case hexadecimal) and written there the first time. When the file
  // cannot be written the identifier lasts for this run only, and that is logged.
  static const std::string& deviceIdentifier();
  static bool isDeviceIdentifier(std::string_view text);
};

}  // namespace ape
