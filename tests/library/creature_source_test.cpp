// The converter of creature file sources: CR LF out, and a refusal that names
// the line for everything that would make a wrong or damaged file.
#include "library/creature_source.h"

#include <gtest/gtest.h>

#include <string>

#include "text/codec.h"

namespace bestiaron {
namespace {

TEST(CreatureSource, WritesShiftJisWithCrLf) {
  EXPECT_EQ(encodeCreatureSource("nam:\n霧喰いトカゲ\n"),
            "nam:\r\n" + sjis::lit("霧喰いトカゲ") + "\r\n");
  // A last line without LF stays without a line end; empty lines stay.
  EXPECT_EQ(encodeCreatureSource("a\n\nｲ"), "a\r\n\r\n\xB2");
  EXPECT_EQ(encodeCreatureSource(""), "");
}

TEST(CreatureSource, RefusesWhatWouldSpoilTheFileNamingTheLine) {
  struct Case {
    const char* name;
    std::string source;
    std::uint32_t line;
  };
  const Case cases[] = {
      {"byte order mark", "\xEF\xBB\xBFnam:\n", 1},
      {"CR LF source", "nam:\nname\r\nabi:\n", 2},
      {"CR alone", "a\nb\nc\rd\n", 3},
      {"Ctrl-Z", "a\n\x1A\n", 2},
      {"character without CP932 code", "a\nb\n顔😀\n", 3},
      {"not UTF-8", "a\n\xFF\n", 2},
      {"cut UTF-8 at the end", "a\n\xE3\x81", 2},
  };
  for (const Case& c : cases) {
    try {
      encodeCreatureSource(c.source);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CreatureSourceError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace bestiaron
