// Every test of this program writes into its own data folder under the system's
// temporary directory (the device identifier, the analytics log), removed at exit.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/device/data_folder.h"

namespace {

class TempDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("apetruck-device-tests-" + std::to_string(::getpid()));
    ape::DataFolder::setPath(folder_);
  }
  void TearDown() override {
    ape::DataFolder::setPath({});
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TempDataFolder);

}  // namespace
