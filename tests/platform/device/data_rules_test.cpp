/*
 * Runs JSON documents through a rule table and checks that a fault comes back with the file name,
 * a JSON Pointer path to the offending value and a message saying what is wrong. One shared table
 * holds the rules; a row of the case list either breaks a rule or is sound. The hint for misspelt
 * keys is also tested on its own, since it must stay silent when two known keys are equally close.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/device/data_rules.h"

namespace ape::test {
namespace {

using nlohmann::json;

// A table with one of each rule, as a data file would have.
const DataRule& sample() {
  // Static, so the table is built on the first call and shared by later ones. Only "name" at the
  // top level and "id" within an item are required; the other keys may be absent, which lets a
  // case give just the key it tests.
  static const DataRule rules = DataRule::object({
      {"name", DataRule::text(), DataKey::Required},
      {"note", DataRule::text(true)},
      {"mass", DataRule::number(100, 20000)},
      {"maxSteerAngle", DataRule::number(1, 60)},
      {"count", DataRule::integer(0, 10)},
      {"size", DataRule::vec3(0.2, 20)},
      {"length", DataRule::positive(5)},
      {"side", DataRule::oneOf({"Top", "Bottom"})},
      {"on", DataRule::boolean()},
      {"items",
       DataRule::list(DataRule::object({{"id", DataRule::text(), DataKey::Required}}), 1, 2)},
      {"keys", DataRule::map(DataRule::text(),
                             [](const std::string& k) -> std::string {
                               // A key check returns an empty string to accept the key, or the
                               // message to report.
                               return k == "banana" ? "is not a known key" : "";
                             })},
      {"even", DataRule::integer(0, 100).also([](const json& v) -> std::string {
         return v.get<int>() % 2 == 0 ? "" : "must be even";
       })},
  });
  return rules;
}

TEST(DataRulesTest, EachFaultNamesThePathAndWhatIsWrong) {
  struct Case {
    const char* json;
    const char* path;     // empty: sound
    const char* message;  // part of the message
  };
  for (const Case& c : {
           Case{R"({"name": "T", "mass": 1500, "size": [1, 2, 3], "items": [{"id": "a"}]})", "",
                ""},
           Case{R"({"name": "T", "note": ""})", "", ""},
           Case{R"({"mass": 1500})", "/name", "is missing"},
           Case{R"({"name": ""})", "/name", "must not be empty"},
           Case{R"({"name": "a\u001bb"})", "/name", "control characters"},
           Case{R"({"name": 5})", "/name", "must be a text"},
           Case{R"({"name": "T", "mass": 1e308})", "/mass", "between 100 and 20000"},
           Case{R"({"name": "T", "mass": -1})", "/mass", "between 100 and 20000"},
           Case{R"({"name": "T", "mass": "heavy"})", "/mass", "must be a number"},
           Case{R"({"name": "T", "mas": 1500})", "/mas", "did you mean \"mass\"?"},
           Case{R"({"name": "T", "maxSteerAngel": 20})", "/maxSteerAngel",
                "did you mean \"maxSteerAngle\"?"},
           Case{R"({"name": "T", "MASS": 1500})", "/MASS", "did you mean \"mass\"?"},
           Case{R"({"name": "T", "weight": 1500})", "/weight", "is not a known key"},
           Case{R"({"name": "T", "count": 2.5})", "/count", "whole number"},
           Case{R"({"name": "T", "size": [0, 0, 0]})", "/size/0", "between 0.2 and 20"},
           Case{R"({"name": "T", "size": [1, 2]})", "/size", "a list of 3 values"},
           Case{R"({"name": "T", "length": 0})", "/length", "above 0"},
           Case{R"({"name": "T", "side": "Left"})", "/side", "one of \"Top\", \"Bottom\""},
           Case{R"({"name": "T", "on": 1})", "/on", "true or false"},
           Case{R"({"name": "T", "items": []})", "/items", "at least 1"},
           Case{R"({"name": "T", "items": [{"id": "a"}, {"id": "b"}, {"id": "c"}]})", "/items",
                "at most 2"},
           Case{R"({"name": "T", "items": [{"id": "a"}, {}]})", "/items/1/id", "is missing"},
           Case{R"({"name": "T", "keys": {"banana": "x"}})", "/keys/banana", "not a known key"},
           Case{R"({"name": "T", "keys": {"a/b~": 3}})", "/keys/a~1b~0", "must be a text"},
           Case{R"({"name": "T", "even": 3})", "/even", "must be even"},
           Case{R"([1, 2])", "", "must be an object"},
       }) {
    SCOPED_TRACE(c.json);
    auto error = sample().check(json::parse(c.json), "file.json");
    // An empty message, not an empty path, marks a sound document: the last row faults at the
    // root, whose path is empty too.
    if (*c.message == 0) {
      EXPECT_FALSE(error) << error->text();
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, "file.json");
    EXPECT_EQ(error->path, c.path);
    EXPECT_NE(error->message.find(c.message), std::string::npos) << error->message;
  }
}

TEST(DataRulesTest, AHintOnlyWhenOneKeyIsClose) {
  const std::vector<std::string> known = {"mass", "maxSteerAngle", "track", "tracks"};
  // "mas" lacks one letter of "mass", and "maxSteerAngel" has its last two letters swapped: both
  // are near enough to a single known key. "x" is near none of them, and a key of 10000 letters
  // gets no hint either.
  EXPECT_EQ(closestKey("mas", known), "mass");
  EXPECT_EQ(closestKey("maxSteerAngel", known), "maxSteerAngle");
  EXPECT_EQ(closestKey("trackz", known), "");  // as close to "track" as to "tracks"
  EXPECT_EQ(closestKey("x", known), "");
  EXPECT_EQ(closestKey(std::string(10000, 'm'), known), "");
}

}  // namespace
}  // namespace ape::test
