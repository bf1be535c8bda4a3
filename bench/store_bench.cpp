// Costs of the saved store on the paths the game takes every frame: committing a
// frame's changes to a file database, and reading a cached value.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/prefs.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "apetruck-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path file() const { return path_ / "prefs.db"; }

 private:
  fs::path path_;
};

// A frame that changed `keys` values, then the end-of-frame commit.
void commitChangedKeys(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  TempDir dir;
  auto prefs = ape::Prefs::openFile(dir.file());
  std::vector<std::string> names;
  for (int k = 0; k < keys; ++k)
    names.push_back("mission." + std::to_string(k) + ".best");
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (const std::string& name : names)
      prefs->setInt(name, frame);
    if (!prefs->commit()) state.SkipWithError("commit failed");
  }
  state.SetItemsProcessed(state.iterations() * keys);
}
BENCHMARK(commitChangedKeys)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void getIntCached(benchmark::State& state) {
  TempDir dir;
  auto prefs = ape::Prefs::openFile(dir.file());
  for (int k = 0; k < 1000; ++k)
    prefs->setInt("mission." + std::to_string(k) + ".best", k);
  prefs->commit();
  for (auto _ : state)
    benchmark::DoNotOptimize(prefs->getInt("mission.500.best"));
}
BENCHMARK(getIntCached);

}  // namespace
