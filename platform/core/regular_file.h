#pragma once
// RegularFile: reads the files the game takes from disk (content, the saved store's
// neighbours, scripts), and writes the few small ones it keeps, only when the path names a
// regular file or a symlink to one. A folder in a file's place would make a stream throw, a
// pipe would block the game for ever and a device such as /dev/zero would read until memory
// runs out; here each is a named fault. Reads are capped at a size chosen per kind of file,
// well above anything the game ships or writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ape {

struct FileFault {
  enum class Kind {
    Missing,   // nothing at the path
    NotAFile,  // a folder, pipe, socket or device
    TooLarge,  // over the size allowed for its kind
    Failed,    // the system refused (permissions, a full disk, an I/O error)
  };
  Kind kind = Kind::Failed;
  std::string reason;  // words that follow the file's name: "is a folder, not a file"

  // "<file> <reason>", for a log line or a data fault.
  std::string text(const std::filesystem::path& file) const { return file.string() + " " + reason; }
};

class RegularFile {
 public:
  // Reads all of `file` into `bytes`: nothing when it is a regular file of at most
  // `maxBytes`, else the fault (and `bytes` empty).
  static std::optional<FileFault> read(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                       std::string& bytes);
  // The same checks without reading, for files another library opens (the saved store).
  static std::optional<FileFault> check(const std::filesystem::path& file, std::uintmax_t maxBytes);

  enum class Mode { Replace, Append };
  // Writes `bytes` to `file` (creating it when missing), replacing what it held or after it.
  // Refused, without touching it, when the path names anything but a regular file; a write
  // that fails (a full disk) or is cut short is a fault too.
  static std::optional<FileFault> write(const std::filesystem::path& file, std::string_view bytes,
                                        Mode mode = Mode::Replace);
};

}  // namespace ape
