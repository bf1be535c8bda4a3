// The saved store opened over any file: it must open (moving a file that is not a store
// aside), read, take a change and commit it, without crashing or reading garbage as keys.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/store/prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ape::fuzz::quietLog();
  // fuzz/run asks for a seed: a store with one row of each type, written by the code
  // under test.
  if (const char* seed = std::getenv("APETRUCK_FUZZ_STORE_SEED")) {
    if (!std::filesystem::exists(seed)) {
      auto prefs = ape::Prefs::openFile(seed);
      prefs->setInt("SelectedVehicle", 2);
      prefs->setFloat("MusicVolume", 0.5f);
      prefs->setString("Name", "seed");
      prefs->commit();
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::filesystem::path dir = ape::fuzz::scratch() / "store";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::path file = dir / "prefs.db";
  {
    auto bytes = ape::fuzz::writeInput("store.db", data, size);
    std::filesystem::rename(bytes, file);
  }
  {
    auto prefs = ape::Prefs::openFile(file);
    (void)prefs->getInt("SelectedVehicle", 0);
    (void)prefs->getString("Name", "");
    prefs->setInt("FuzzRuns", prefs->getInt("FuzzRuns", 0) + 1);
    prefs->commit();
  }
  {
    // What was committed reads back after a reopen.
    auto again = ape::Prefs::openFile(file);
    if (again->isPersistent() && !again->hasKey("FuzzRuns")) __builtin_trap();
  }
  return 0;
}
