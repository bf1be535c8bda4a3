/*
 * Turns tables of rules into checks on parsed JSON and reports the first fault with its file and
 * JSON pointer. The factory functions each fill in the fields their kind needs, and list, map and
 * object rules hold further rules, so a table is a tree. The check method walks that tree and the
 * JSON value together, adding one pointer segment for each level it enters, and stops at the first
 * error. Reading a file parses it into a local value, checks that, and hands it to the caller only
 * when both steps pass.
 */
#include "platform/device/data_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/device/json_file.h"

namespace ape {
namespace {

using nlohmann::json;

// Stream formatting keeps limits short in messages: 0.2 prints as "0.2", where std::to_string
// would give "0.200000". It keeps six significant digits, so 1000000 prints as "1e+06".
std::string numberText(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes of
// non-ASCII text can be where char is signed.
std::string lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Edit distance with adjacent transpositions counted as one edit ("Angel" / "Angle").
std::size_t editDistance(const std::string& a, const std::string& b) {
  const std::size_t n = a.size(), m = b.size();
  // d[i][j] is the distance between the first i characters of a and the first j of b. The extra
  // row and column stand for the empty prefix, which costs one edit per character.
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i)
    d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j)
    d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // For "Angel" and "Angle" the last two letters are swapped, so the final cell takes d[3][3]
      // + 1 = 1. Without this step the pair would cost two substitutions.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[n][m];
}

bool hasControlCharacter(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Compared as unsigned, the bytes of UTF-8 letters are 0x80 or more and pass; as signed char
    // they would be negative and count as below 0x20.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

const char* kindName(DataRule::Kind kind) {
  switch (kind) {
    case DataRule::Kind::Number:
      return "a number";
    case DataRule::Kind::Integer:
      return "a whole number";
    case DataRule::Kind::Boolean:
      return "true or false";
    case DataRule::Kind::Text:
      return "a text";
    case DataRule::Kind::List:
      return "a list";
    case DataRule::Kind::Object:
    case DataRule::Kind::Map:
      return "an object";
    case DataRule::Kind::Any:
      break;
  }
  return "a value";
}

}  // namespace

DataRule::DataRule(Kind kind) : kind_(kind) {}
// Copying a rule copies its keys but shares item_, which is const and so cannot change under
// another copy. Tables need copies because the elements of a braced key list are const and cannot
// be moved out.
DataRule::DataRule(const DataRule&) = default;
DataRule::DataRule(DataRule&&) noexcept = default;
DataRule& DataRule::operator=(const DataRule&) = default;
DataRule& DataRule::operator=(DataRule&&) noexcept = default;
DataRule::~DataRule() = default;

DataRule DataRule::number(double lo, double hi) {
  DataRule r(Kind::Number);
  r.lo_ = lo;
  r.hi_ = hi;
  return r;
}

DataRule DataRule::positive(double hi) {
  DataRule r = number(0, hi);
  // An open lower bound makes 0 itself fail. The message in check names 0 as the bound, so this
  // flag goes with lo_ = 0.
  r.loOpen_ = true;
  return r;
}

DataRule DataRule::integer(double lo, double hi) {
  DataRule r(Kind::Integer);
  r.lo_ = lo;
  r.hi_ = hi;
  return r;
}

DataRule DataRule::boolean() {
  return DataRule(Kind::Boolean);
}

DataRule DataRule::text(bool allowEmpty) {
  DataRule r(Kind::Text);
  r.allowEmpty_ = allowEmpty;
  return r;
}

DataRule DataRule::oneOf(std::initializer_list<const char*> words) {
  DataRule r(Kind::Text);
  for (const char* w : words)
    r.words_.emplace_back(w);
  return r;
}

DataRule DataRule::list(DataRule item, std::size_t minCount, std::size_t maxCount) {
  DataRule r(Kind::List);
  // The item rule sits behind a pointer because a DataRule cannot contain another by value.
  r.item_ = std::make_shared<const DataRule>(std::move(item));
  r.minCount_ = minCount;
  r.maxCount_ = maxCount;
  return r;
}

DataRule DataRule::vec3(double lo, double hi) {
  return list(number(lo, hi), 3, 3);
}

DataRule DataRule::positiveVec3(double hi) {
  return list(positive(hi), 3, 3);
}

DataRule DataRule::object(std::vector<DataKey> keys) {
  DataRule r(Kind::Object);
  r.keys_ = std::move(keys);
  return r;
}

DataRule DataRule::map(DataRule value, std::function<std::string(const std::string&)> keyCheck) {
  DataRule r(Kind::Map);
  r.item_ = std::make_shared<const DataRule>(std::move(value));
  r.keyCheck_ = std::move(keyCheck);
  return r;
}

DataRule DataRule::any() {
  return DataRule(Kind::Any);
}

// Callable only on a temporary or moved rule, so it chains straight onto a factory call. Several
// checks may be added; they run in the order added and the first non-empty answer wins.
DataRule&& DataRule::also(std::function<std::string(const json&)> check) && {
  extra_.push_back(std::move(check));
  return std::move(*this);
}

std::optional<DataFileError> DataRule::check(const json& value, const std::string& file,
                                             const std::string& path) const {
  // Builds a fault at this value's own path. Faults in a child come back from the nested check
  // with the longer path already set.
  auto fault = [&](const std::string& message) {
    return std::optional<DataFileError>(DataFileError{file, path, message});
  };
  switch (kind_) {
    case Kind::Any:
      break;
    case Kind::Number:
    case Kind::Integer: {
      if (!value.is_number()) return fault("must be " + std::string(kindName(kind_)));
      double v = value.get<double>();
      // NaN must be refused here, since both range comparisons below are false for it and would
      // let it through.
      if (!std::isfinite(v)) return fault("must be a finite number");
      // A number written as 3.0 is accepted as whole, because its floor equals itself; 3.5 is not.
      if (kind_ == Kind::Integer && !value.is_number_integer() && std::floor(v) != v) {
        return fault("must be a whole number");
      }
      bool below = loOpen_ ? v <= lo_ : v < lo_;
      if (below || v > hi_) {
        if (loOpen_) return fault("must be above 0 and at most " + numberText(hi_));
        return fault("must be between " + numberText(lo_) + " and " + numberText(hi_));
      }
      break;
    }
    case Kind::Boolean:
      if (!value.is_boolean()) return fault("must be true or false");
      break;
    case Kind::Text: {
      if (!value.is_string()) return fault("must be a text");
      const auto& s = value.get_ref<const std::string&>();
      if (s.empty() && !allowEmpty_) return fault("must not be empty");
      if (hasControlCharacter(s)) return fault("must not hold control characters");
      if (!words_.empty() && std::find(words_.begin(), words_.end(), s) == words_.end()) {
        std::string list;
        for (const auto& w : words_)
          list += (list.empty() ? "\"" : ", \"") + w + "\"";
        return fault("must be one of " + list);
      }
      break;
    }
    case Kind::List: {
      if (!value.is_array()) return fault("must be a list");
      // A fixed-length list, such as the three numbers of vec3, gets one message for both too few
      // and too many; other lists say which limit was passed.
      if (value.size() < minCount_ || value.size() > maxCount_) {
        if (minCount_ == maxCount_) {
          return fault("must be a list of " + std::to_string(minCount_) + " values");
        }
        if (value.size() < minCount_) {
          return fault("must have at least " + std::to_string(minCount_) + " entries");
        }
        return fault("must have at most " + std::to_string(maxCount_) + " entries");
      }
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto e = item_->check(value[i], file, path + "/" + std::to_string(i))) return e;
      }
      break;
    }
    case Kind::Object: {
      if (!value.is_object()) return fault("must be an object");
      std::vector<std::string> known;
      known.reserve(keys_.size());
      for (const DataKey& k : keys_)
        known.push_back(k.name);
      // Keys present in the file are checked before missing ones are looked for, so "mas" written
      // for a required "mass" is reported as a misspelling and not as a missing "mass".
      for (const auto& entry : value.items()) {
        const std::string& key = entry.key();
        const json& item = entry.value();
        auto rule = std::find_if(keys_.begin(), keys_.end(),
                                 [&](const DataKey& k) { return k.name == key; });
        // Escaping keeps a key in one segment: "a/b" under "/items" gives "/items/a~1b".
        std::string at = path + "/" + jsonPointerSegment(key);
        if (rule == keys_.end()) {
          std::string hint = closestKey(key, known);
          return DataFileError{file, at,
                               hint.empty() ? "is not a known key"
                                            : "is not a known key; did you mean \"" + hint + "\"?"};
        }
        if (auto e = rule->rule.check(item, file, at)) return e;
      }
      for (const DataKey& k : keys_) {
        if (k.presence == DataKey::Required && !value.contains(k.name)) {
          return DataFileError{file, path + "/" + jsonPointerSegment(k.name), "is missing"};
        }
      }
      break;
    }
    case Kind::Map: {
      if (!value.is_object()) return fault("must be an object");
      for (const auto& [key, item] : value.items()) {
        std::string at = path + "/" + jsonPointerSegment(key);
        // The name is checked before the value, so a bad key is reported even when its value is
        // wrong too. With no keyCheck_, every name is accepted.
        if (keyCheck_) {
          std::string why = keyCheck_(key);
          if (!why.empty()) return DataFileError{file, at, why};
        }
        if (auto e = item_->check(item, file, at)) return e;
      }
      break;
    }
  }
  // These run only after the built-in checks pass, so an extra check on a text rule can read the
  // value as a string without testing its type.
  for (const auto& extra : extra_) {
    std::string why = extra(value);
    if (!why.empty()) return fault(why);
  }
  return std::nullopt;
}

std::string closestKey(const std::string& key, const std::vector<std::string>& known) {
  // Close means at most two edits, and fewer than a third of the key's length, so short
  // keys only match near-copies.
  // A key far longer than any known one cannot be a misspelling of it.
  if (key.size() > 64) return {};
  // A key of up to 5 characters allows one edit and one of 6 or more allows two: 4 / 3 gives 1,
  // and 9 / 3 gives 3, cut to 2.
  const std::size_t limit = std::min<std::size_t>(2, std::max<std::size_t>(1, key.size() / 3));
  std::string best;
  // Starting one past the limit means only keys within it can become best. A key at exactly limit
  // + 1 may raise tied, but best is still empty then, and a closer key resets the count.
  std::size_t bestDistance = limit + 1;
  int tied = 0;
  for (const auto& k : known) {
    // A difference in case alone counts as 0, so "MASS" finds "mass" although its plain distance
    // is 4.
    std::size_t d = lower(k) == lower(key) ? 0 : editDistance(key, k);
    if (d < bestDistance) {
      best = k;
      bestDistance = d;
      tied = 1;
    } else if (d == bestDistance) {
      ++tied;
    }
  }
  // Two keys equally close give no hint, since either could be the one meant.
  return tied == 1 ? best : std::string();
}

std::string jsonPointerSegment(const std::string& key) {
  std::string out;
  for (char c : key) {
    // Escaping both characters in a single pass keeps the "~" of a new "~1" from being escaped
    // again: "a~/b" becomes "a~0~1b".
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<DataFileError> readJsonFile(const std::filesystem::path& file, const DataRule& rules,
                                          nlohmann::json& out) {
  json root;
  if (auto e = readJsonObject(file, root)) return e;
  if (auto e = rules.check(root, file.string())) return e;
  // Assigned last, so after a failure the caller's value is as it was before the call.
  out = std::move(root);
  return std::nullopt;
}

}  // namespace ape
