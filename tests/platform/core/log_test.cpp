/*
 * Checks that Log::escaped turns control bytes into visible \xNN text while tab and well-formed
 * UTF-8 pass through, and that Log::warn escapes what it prints.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace ape::test {
namespace {

TEST(LogTest, ControlCharactersReachTheTerminalEscaped) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const Case& c : {
           Case{"plain text, tab\tand UTF-8 \xc3\xa9", "plain text, tab\tand UTF-8 \xc3\xa9"},
           Case{"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
           Case{"a\nb\rc", "a\\x0ab\\x0dc"},
           Case{std::string("nul\0end", 7), "nul\\x00end"},
           Case{"del\x7f", "del\\x7f"},
           Case{"csi \xc2\x9b"
                "31m",
                "csi \\xc2\\x9b31m"},  // U+009B in UTF-8
           Case{"lone \x9b", "lone \\x9b"},
       }) {
    EXPECT_EQ(Log::escaped(c.in), c.out);
  }
  // Passing true lets the newline through as it is, but ESC is still escaped.
  EXPECT_EQ(Log::escaped("one\ntwo\x1b", true), "one\ntwo\\x1b");

  LogCapture log;
  // The pieces join with no separator, between the prefix and one real newline.
  Log::warn("refused \"", "\x1b[31mred", "\"");
  EXPECT_EQ(log.text(), "warning: refused \"\\x1b[31mred\"\n");
}

}  // namespace
}  // namespace ape::test
