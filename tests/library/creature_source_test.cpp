// Creature file sources: encode (UTF-8 to Shift-JIS with CR LF, escapes to
// bytes, a refusal that names line, column and character), decode (every
// byte without a character of its own as an escape), and decode then encode
// giving back every byte of every file the project holds and of random ones.
#include "library/creature_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;

TEST(EncodeCreatureSource, ShiftJisWithCrLfFromAnyEditor) {
  const std::string file = "nam:\r\n" + sjis::lit("霧喰いトカゲ") + "\r\n";
  EXPECT_EQ(encodeCreatureSource("nam:\n霧喰いトカゲ\n"), file);
  // CR LF line ends and a byte order mark, as Windows editors write them.
  EXPECT_EQ(encodeCreatureSource("\xEF\xBB\xBFnam:\r\n霧喰いトカゲ\r\n"), file);
  // A last line without a line end stays without one; empty lines stay.
  EXPECT_EQ(encodeCreatureSource("a\n\nｲ"), "a\r\n\r\n\xB2");
  EXPECT_EQ(encodeCreatureSource(""), "");
  // A backslash and a tab are characters like any other.
  EXPECT_EQ(encodeCreatureSource("C:\\x41\t\\\\\n"), "C:\\x41\t\\\\\r\n");
}

TEST(EncodeCreatureSource, EscapesGiveTheirBytes) {
  struct Case {
    const char* source;
    std::string file;
  };
  const Case cases[] = {
      {"a⟦1A⟧b\n",
       "a\x1A"
       "b\r\n"},
      {"⟦82 a0⟧⟦FF⟧\n", "\x82\xA0\xFF\r\n"},      // either case, one escape or several
      {"⟦ 01 02\n  03 ⟧\n", "\x01\x02\x03\r\n"},  // blanks and line ends between pairs
      {"a⟦0D⟧\nb\n", "a\rb\r\n"},                 // a CR alone ends the line
      {"a⟦80 0D⟧\r\nb", "a\x80\rb"},              // after CR LF too
      {"a⟦0D 0A⟧\n", "a\r\n\r\n"},                // only a CR takes the line end's place
      {"last⟦⟧\n", "last"},                       // no line end at the end of the file
      {"a⟦⟧b\n", "ab\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeCreatureSource(c.source), c.file) << c.source;
}

TEST(EncodeCreatureSource, RefusesNamingLineColumnAndCharacter) {
  struct Case {
    const char* name;
    std::string source;
    std::uint32_t line;
    std::uint32_t column;
    const char* says;
  };
  const Case cases[] = {
      {"no CP932 code", "a\nb\n顔😀\n", 3, 2, "\"😀\" (U+1F600) has no Shift-JIS (CP932) form"},
      {"a look-alike CP932 has", "nam:\n波〜\n", 2, 2, "write \"～\" instead"},
      {"not UTF-8", "a\nxy\xFF\n", 2, 3, "the byte FF is not UTF-8"},
      {"cut UTF-8 at the end", "a\n\xE3\x81", 2, 1, "is not UTF-8"},
      {"a control character", "a\x1B[2J\n", 1, 2,
       "U+001B cannot be written as it is: for that byte write ⟦1B⟧"},
      {"Ctrl-Z", "a\n\x1A\n", 2, 1, "ends a creature file"},
      {"CR alone", "a\nb\nc\rd\n", 3, 2, "write ⟦0D⟧"},
      {"odd hex digits", "ab⟦1A 2⟧\n", 1, 7, "has no second digit"},
      {"not hex", "⟦1G⟧\n", 1, 2, "has no second digit"},
      {"a word in an escape", "x⟦zz⟧\n", 1, 3, "\"z\" (U+007A) is not one"},
      {"unclosed", "a\n⟦1A\n\n", 2, 1, "not closed"},
      {"a closing bracket alone", "a⟧\n", 1, 2, "closes no escape"},
  };
  for (const Case& c : cases) {
    try {
      encodeCreatureSource(c.source);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const CreatureSourceError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
      EXPECT_EQ(e.column(), c.column) << c.name << ": " << e.what();
      EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.name;
    }
  }
}

TEST(DecodeCreatureFile, CharactersAsThemselvesTheRestEscaped) {
  struct Case {
    const char* name;
    std::string file;
    std::string source;
  };
  const Case cases[] = {
      {"CR LF lines", "nam:\r\n" + sjis::lit("名前ｲ\\~") + "\r\n", "nam:\n名前ｲ\\~\n"},
      {"empty", "", ""},
      {"a stray byte",
       "a\x80"
       "b\r\n",
       "a⟦80⟧b\n"},
      {"stray bytes run together", "\xFD\xFE\xFF\r\n", "⟦FD FE FF⟧\n"},
      {"an unmapped pair", "\xF0\x40\r\n", "⟦F0 40⟧\n"},
      // CP932 gives 纊 two codes; only FA 5C is the one encode writes.
      {"the other code of a character", "\xED\x40\xFA\x5C\r\n", "⟦ED 40⟧纊\n"},
      {"a lead byte before the line end", "a\x81\r\n", "a⟦81⟧\n"},
      {"a tab and an escape sequence", "\t\x1B[2J\r\n", "⟦09 1B⟧[2J\n"},
      {"a LF inside a line", "a\nb\r\n", "a⟦0A⟧b\n"},
      {"LF-only lines", "a\nb\n", "a⟦0A⟧b⟦0A⟧⟦⟧\n"},
      {"a CR alone", "a\rb\r\n", "a⟦0D⟧\nb\n"},
      {"an escape then a CR alone", "\x80\r", "⟦80 0D⟧\n"},
      {"no final line end", "a\r\nlast", "a\nlast⟦⟧\n"},
      {"1Ah and what follows",
       "a\r\nb\x1A"
       "c\r\n",
       "a\nb⟦1A 63 0D 0A⟧⟦⟧\n"},
      {"1Ah ending with a CR", "\x1A\r", "⟦1A 0D⟧\n"},
  };
  for (const Case& c : cases) {
    const DecodedSource d = decodeCreatureFile(c.file);
    EXPECT_EQ(d.text, c.source) << c.name;
    EXPECT_EQ(encodeCreatureSource(d.text), c.file) << c.name;
  }
  EXPECT_EQ(decodeCreatureFile("a\x80\r\nb\x81").escapes, 3u);  // ⟦80⟧, ⟦81⟧ and ⟦⟧
}

TEST(DecodeCreatureFile, LongEscapesWrapAndStillEncodeBack) {
  const std::string file = "\x1A" + std::string(100, '\x7F');
  const std::string source = decodeCreatureFile(file).text;
  EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 4);
  EXPECT_EQ(encodeCreatureSource(source), file);
}

// Every creature file the project holds comes back byte for byte.
TEST(DecodeCreatureFile, EveryFileOfTheProjectComesBack) {
  const std::filesystem::path root = BESTIARON_SOURCE_DIR;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(root / "data"))
    if (e.path().extension() == ".ZXM") files.push_back(e.path());
  for (const auto& e : std::filesystem::directory_iterator(root / "fuzz" / "corpus"))
    files.push_back(e.path());
  for (const auto& e : std::filesystem::recursive_directory_iterator(root / "tests" / "fixtures"))
    if (e.path().extension() == ".ZXM") files.push_back(e.path());
  ASSERT_GE(files.size(), 3u + 15u + 4u);
  for (const auto& f : files) {
    const std::string bytes = testing::readFile(f);
    ASSERT_FALSE(bytes.empty()) << f;
    // Compared whole, not by EXPECT_EQ, which would print the whole file.
    EXPECT_TRUE(encodeCreatureSource(decodeCreatureFile(bytes).text) == bytes) << f;
  }
}

// Bytes drawn mostly from those that matter (line ends, 1Ah, lead and trail
// bytes, blanks, quotes) give back the same bytes, whatever they are.
TEST(DecodeCreatureFile, AnyBytesComeBack) {
  static constexpr char kAlphabet[] =
      "\r\n\x1A\t \",:a0\x81\x82\x40\x7E\x80\xA0\xDF\xE0\xEF\xF0\xFC\xFD\xFF\x5C\x7F";
  const std::string alphabet(kAlphabet, sizeof kAlphabet);  // the NUL too
  std::mt19937 random(20240501);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(random() % 40, '\0');
    for (char& b : bytes)
      b = random() % 4 == 0 ? static_cast<char>(random() % 256)
                            : alphabet[random() % alphabet.size()];
    const DecodedSource source = decodeCreatureFile(bytes);
    std::string back;
    try {
      back = encodeCreatureSource(source.text);
    } catch (const CreatureSourceError& e) {
      ADD_FAILURE() << ::testing::PrintToString(bytes) << ": " << e.what();
      continue;
    }
    EXPECT_EQ(back, bytes) << ::testing::PrintToString(source.text);
  }
}

}  // namespace
}  // namespace bestiaron
