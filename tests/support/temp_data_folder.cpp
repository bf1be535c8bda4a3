// Linked into a test program, this gives every test of it a data folder of its own under
// the system's temporary directory (device identifier, analytics log), removed at exit.

#include <errno.h>  // program_invocation_short_name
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
              (std::string("apetruck-") + program_invocation_short_name + "-" +
               std::to_string(::getpid()));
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
