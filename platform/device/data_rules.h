#pragma once
// DataRule: what a value in a JSON data file must be, written once per file as a table and
// used both by the file's loader (before it reads anything) and by --check-data, so the two
// can never disagree about what is sound.
//
// A table is a tree of rules built from the factory functions below:
//
//   const DataRule& vehicleFileRules() {
//     static const DataRule rules = DataRule::object({
//         {"vehicles", DataRule::list(DataRule::object({
//              {"name", DataRule::text(), DataKey::Required},
//              {"mass", DataRule::number(100, 20000)},         // kg
//              {"bodySize", DataRule::vec3(0.2, 20)},          // metres, each > 0
//          }), 1), DataKey::Required},
//     });
//     return rules;
//   }
//
//   json root;
//   if (auto e = readJsonFile(file, vehicleFileRules(), root)) return e;  // then read root
//
// What every rule checks:
//   - numbers are finite and inside their inclusive range; `positive` ranges exclude zero;
//     integers are whole numbers in range;
//   - texts are strings, non-empty unless the rule allows empty ones, free of control
//     characters, and one of the listed words where the rule has a list;
//   - objects accept only the keys of their table: an unknown key is a fault, with
//     `did you mean "mass"?` when exactly one known key is close to it (the misspelling of
//     a key would otherwise silently keep the default); required keys must be present;
//   - lists and maps check every item against their item rule, lists also their length.
// A fault is a DataFileError naming the file and the JSON pointer of the bad value
// ("/vehicles/0/mass"). Only the first fault is reported: one fix at a time is what a
// person editing the file does anyway.
//
// Loaders keep reading with their default in place for missing optional keys; the rules
// only guarantee that every value present has the right kind and range.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/data_file_error.h"

namespace ape {

struct DataKey;

class DataRule {
 public:
  enum class Kind { Any, Number, Integer, Boolean, Text, List, Object, Map };

  // A finite number in [lo, hi].
  static DataRule number(double lo, double hi);
  // A finite number in (0, hi]: sizes, lengths, durations that must not be zero.
  static DataRule positive(double hi);
  // A whole number in [lo, hi].
  static DataRule integer(double lo, double hi);
  static DataRule boolean();
  // A string without control characters; empty only when `allowEmpty`.
  static DataRule text(bool allowEmpty = false);
  // A string that is one of `words`.
  static DataRule oneOf(std::initializer_list<const char*> words);
  // A list of `item`, with a length in [minCount, maxCount].
  static DataRule list(DataRule item, std::size_t minCount = 0,
                       std::size_t maxCount = static_cast<std::size_t>(-1));
  // Exactly three finite numbers, each in [lo, hi] (positions, sizes, colours).
  static DataRule vec3(double lo, double hi);
  // Three finite numbers each in (0, hi].
  static DataRule positiveVec3(double hi);
  // An object with exactly the keys of `keys` (some required).
  static DataRule object(std::vector<DataKey> keys);
  // An object whose keys are names the file chooses (key bindings, named entries); each
  // value must be `value`. `keyCheck`, when set, returns why a key name is wrong or "".
  static DataRule map(DataRule value,
                      std::function<std::string(const std::string&)> keyCheck = nullptr);
  // Anything at all (a free-form section another reader owns).
  static DataRule any();

  // Adds a check run after the built-in ones; it returns why the value is wrong, or "".
  DataRule&& also(std::function<std::string(const nlohmann::json&)> check) &&;

  // The first fault of `value` against this rule; `file` and `path` name where it is.
  std::optional<DataFileError> check(const nlohmann::json& value, const std::string& file,
                                     const std::string& path = "") const;

  // Out of line, where DataKey is complete.
  DataRule(const DataRule&);
  DataRule(DataRule&&) noexcept;
  DataRule& operator=(const DataRule&);
  DataRule& operator=(DataRule&&) noexcept;
  ~DataRule();

  Kind kind() const { return kind_; }
  const std::vector<DataKey>& keys() const { return keys_; }

 private:
  explicit DataRule(Kind kind);

  Kind kind_;
  double lo_ = 0, hi_ = 0;
  bool loOpen_ = false;  // the range excludes lo (positive sizes)
  bool allowEmpty_ = false;
  std::vector<std::string> words_;
  std::size_t minCount_ = 0, maxCount_ = static_cast<std::size_t>(-1);
  std::shared_ptr<const DataRule> item_;  // lists and maps
  std::vector<DataKey> keys_;             // objects
  std::function<std::string(const std::string&)> keyCheck_;
  std::vector<std::function<std::string(const nlohmann::json&)>> extra_;
};

// One key of an object rule.
struct DataKey {
  enum Presence { Optional, Required };
  std::string name;
  DataRule rule;
  Presence presence = Optional;
};

// The known key closest to `key` when exactly one is within a small edit distance (or
// differs only in case); empty otherwise. Used for "did you mean" hints.
std::string closestKey(const std::string& key, const std::vector<std::string>& known);

// A JSON pointer segment with "~" and "/" escaped, so odd key names stay one segment.
std::string jsonPointerSegment(const std::string& key);

// Opens `file`, parses it and checks it against `rules`; on success `out` holds the file.
std::optional<DataFileError> readJsonFile(const std::filesystem::path& file, const DataRule& rules,
                                          nlohmann::json& out);

}  // namespace ape
