#pragma once
// DataFileError: a fault in a data file, with the file and the JSON path of the bad
// value, so the message points straight at what to fix.

#include <string>

namespace ape {

struct DataFileError {
  std::string file;  // the file as it was given
  std::string
      path;  // JSON pointer of the bad value ("/houseAds/fillRate"); empty for the whole file
  std::string message;  // what is wrong with it

  std::string text() const {
    return path.empty() ? file + ": " + message : file + ": " + path + ": " + message;
  }
};

}  // namespace ape
