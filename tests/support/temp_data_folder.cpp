// Linked into a test program, this gives every test of it a data folder of its own under
// the system's temporary directory (device identifier, analytics log), removed at exit.
// The data folder belongs to each runtime and defaults from XDG_DATA_HOME, so pointing
// that at the temporary folder covers every runtime the program makes.

#include <errno.h>  // program_invocation_short_name
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TempDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              (std::string("apetruck-") + program_invocation_short_name + "-" +
               std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TempDataFolder);

}  // namespace
