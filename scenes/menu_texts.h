#pragma once
// MenuTexts: the words and external addresses of the splash and menu screens, read from
// data/menu.json. A missing key keeps the built-in text; a bad file is reported and the
// built-in texts are used.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/data_file_error.h"

namespace ape {

struct MenuTexts {
  std::string title = "Ape Truck";
  std::string splashCaption = "Tap to start";
  std::array<std::string, 3> modes{"Mission 1", "Mission 2", "Mission 3"};
  std::string modeTitle = "Choose a Mission";
  std::string levelTitle = "Select Level";
  std::string vehicleTitle = "Choose Your Truck";
  std::string levelDescription;
  std::string kidnappingDescription;
  // Level numbers (1 to 10) of each mode that are kidnapping levels.
  std::array<std::vector<int>, 3> kidnappingLevels;
  std::string storeText;
  std::string moreGamesText;
  // External pages; an empty address opens nothing.
  std::string appDetails;  // the app's identifier follows it
  std::string publisherPage;
  std::string privacyPolicy;
};

std::optional<DataFileError> loadMenuTexts(const std::filesystem::path& file, MenuTexts& out);
// data/menu.json, or the built-in texts with an error line when it is faulty.
MenuTexts menuTexts();

}  // namespace ape
