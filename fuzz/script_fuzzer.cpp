// The script parser on any text, and the parsed script played through at once: parsing
// must fail cleanly or give commands that run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/script_runner.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/runtime.h"

namespace {

ape::Runtime* runtime = nullptr;  // input and the UI pointer live in a runtime

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ape::fuzz::quietLog();
  // Played scripts may write files ("dump FILE", "screenshot FILE"): keep them in the
  // scratch folder, never in the folder the fuzzer was started from.
  std::filesystem::current_path(ape::fuzz::scratch());
  runtime = new ape::Runtime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = ape::ScriptRunner::parse(text, "fuzz", error);
  if (script) {
    double last = -1;
    for (const auto& c : script->commands()) {
      if (!(c.at >= last)) __builtin_trap();  // times never go backwards
      last = c.at;
    }
    script->runDue(1e12, nullptr);
  } else if (error.empty()) {
    __builtin_trap();  // a refused script always says why
  }
  return 0;
}
