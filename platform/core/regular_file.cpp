#include "platform/core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ape {
namespace {

FileFault fault(FileFault::Kind kind, std::string reason) {
  return FileFault{kind, std::move(reason)};
}

FileFault systemFault(const char* doing, int error) {
  if (error == ENOENT) return fault(FileFault::Kind::Missing, "is missing");
  if (error == EISDIR) return fault(FileFault::Kind::NotAFile, "is a folder, not a file");
  return fault(FileFault::Kind::Failed, std::string(doing) + " (" + std::strerror(error) + ")");
}

// What a non-regular file is, for the message.
std::string notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  return "is not a regular file";
}

std::optional<FileFault> checkStat(const struct stat& st, std::uintmax_t maxBytes) {
  if (!S_ISREG(st.st_mode)) return fault(FileFault::Kind::NotAFile, notAFile(st.st_mode));
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    return fault(FileFault::Kind::TooLarge,
                 "is larger than the " + std::to_string(maxBytes) + " bytes allowed for it");
  }
  return std::nullopt;
}

// Closes a descriptor on every way out.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens without blocking, so a pipe with no writer (or no reader) cannot hold the game; the
// type is then read from the open descriptor, not from the path, so nothing can be swapped in
// between.
int openNonBlocking(const std::filesystem::path& file, int flags) {
  int fd = -1;
  do {
    fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::optional<FileFault> RegularFile::read(const std::filesystem::path& file,
                                           std::uintmax_t maxBytes, std::string& bytes) {
  bytes.clear();
  Descriptor d{openNonBlocking(file, O_RDONLY)};
  if (d.fd < 0) return systemFault("cannot be opened", errno);
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return systemFault("cannot be read", errno);
  if (auto f = checkStat(st, maxBytes)) return f;
  // The size is a hint only: a file that grows while it is read is still cut at the limit.
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > maxBytes) break;
      bytes.resize(have + 4096);
    }
    ssize_t n = ::read(d.fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      bytes.clear();
      return systemFault("cannot be read", error);
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  if (have > maxBytes) {
    bytes.clear();
    return fault(FileFault::Kind::TooLarge,
                 "is larger than the " + std::to_string(maxBytes) + " bytes allowed for it");
  }
  return std::nullopt;
}

std::optional<FileFault> RegularFile::check(const std::filesystem::path& file,
                                            std::uintmax_t maxBytes) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return systemFault("cannot be read", errno);
  return checkStat(st, maxBytes);
}

std::optional<FileFault> RegularFile::write(const std::filesystem::path& file,
                                            std::string_view bytes, Mode mode) {
  // No O_TRUNC: the file is emptied only once it is known to be a regular file.
  Descriptor d{openNonBlocking(file, O_WRONLY | O_CREAT | (mode == Mode::Append ? O_APPEND : 0))};
  if (d.fd < 0) {
    // A pipe nobody reads refuses a non-blocking open for writing.
    if (errno == ENXIO) return fault(FileFault::Kind::NotAFile, "is a pipe, not a regular file");
    return systemFault("cannot be opened for writing", errno);
  }
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) return systemFault("cannot be written", errno);
  if (!S_ISREG(st.st_mode)) return fault(FileFault::Kind::NotAFile, notAFile(st.st_mode));
  if (mode == Mode::Replace && ::ftruncate(d.fd, 0) != 0) {
    return systemFault("cannot be written", errno);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(d.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return systemFault("cannot be written", n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  int fd = d.fd;
  d.fd = -1;
  if (::close(fd) != 0) return systemFault("cannot be written", errno);
  return std::nullopt;
}

}  // namespace ape
