#pragma once
// What the harnesses share: a quiet log, and a scratch folder for inputs that the code
// under test only reads from files.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace ape::fuzz {

// Silences the log (every input is bad data, and logging it would drown the fuzzer's own
// output); the messages are still built and escaped, so that code is exercised too.
void quietLog();

// A folder of this process's own under the temporary folder, created on first use.
const std::filesystem::path& scratch();

// Writes the input to `name` in the scratch folder and returns its path.
std::filesystem::path writeInput(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace ape::fuzz
