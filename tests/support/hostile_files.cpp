/*
 * Holds one table, built on first use, whose entries pair a description with a function that puts
 * the described obstacle at a given path.
 */
#include "tests/support/hostile_files.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace ape::test {

const std::vector<HostileFile>& hostileFiles() {
  static const std::vector<HostileFile> files = {
      {"a folder", [](const std::filesystem::path& p,
                      std::uintmax_t) { std::filesystem::create_directories(p); }},
      {"a pipe",
       [](const std::filesystem::path& p, std::uintmax_t) {
         // mkfifo reports failure through its result, whereas the filesystem calls in this table
         // throw; throwing here makes all four entries fail alike.
         if (::mkfifo(p.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
       }},
      {"a link to /dev/zero",
       [](const std::filesystem::path& p, std::uintmax_t) {
         std::filesystem::create_symlink("/dev/zero", p);
       }},
      {"a file too large",
       [](const std::filesystem::path& p, std::uintmax_t tooLarge) {
         std::ofstream(p, std::ios::binary) << "{";
         // The temporary stream closed at the end of the previous statement, so its byte is
         // written before the file is stretched.
         std::filesystem::resize_file(p, tooLarge);
       }},
  };
  return files;
}

}  // namespace ape::test
