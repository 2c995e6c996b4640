// What a user gives (file names, paths from --data-dir and the environment,
// option values, unknown options, a character of a source) reaches the
// terminal through messages only in a visible escaped form: no control
// byte but the line feed, no C1 control, no bidirectional or other format
// character. The helper itself and every command that names such bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/creature_fixture.h"
#include "support/files.h"
#include "text/shown_text.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;

TEST(ShownText, EscapesWhatATerminalWouldObeyOrHide) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain 名前.ZXM", "plain 名前.ZXM"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {"tab\there\nline", "tab\\x09here\\x0Aline"},
      {"del\x7f", "del\\x7F"},
      {"\xc2\x9b"
       "2J",
       "\\u009B2J"},  // C1 CSI
      {"abc\xe2\x80\xae"
       "fed",
       "abc\\u202Efed"},  // right-to-left override
      {"\xef\xbb\xbfzero\xe2\x80\x8bwidth", "\\uFEFFzero\\u200Bwidth"},
      {"\xf3\xa0\x80\x81tag", "\\U000E0001tag"},
      {"bad\xff\x82", "bad\\xFF\\x82"},
      {"\xc0\xaf", "\\xC0\\xAF"},  // overlong "/"
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(shownText(in), want) << want;
  EXPECT_EQ(shownLines("one\x1b\ntwo\n"), "one\\x1B\ntwo\n");
}

// No byte of the output that a terminal obeys: C0 but the line feed, DEL,
// C1 in UTF-8, and no format character.
void expectShowable(const std::string& text) { EXPECT_EQ(shownLines(text), text); }

TEST(MessageEscapes, EveryMessageShowsUserBytesEscaped) {
  testing::TempDir dir;
  const std::string d = dir.path().string();
  const std::string esc = "\x1b[31m", rlo = "\xe2\x80\xae";
  std::ofstream(dir.file("source.txt")) << "nam: x" << rlo << "y\n";
  testing::writeBytes(dir.file(esc + ".ZXM"), "nam:\r\n");  // a fault: check names the file
  struct Case {
    std::vector<std::string> args;
    const char* shows;  // the escaped bytes the message holds
  };
  const Case cases[] = {
      {{"check", d + "/" + esc + "missing.ZXM"}, "\\x1B[31mmissing.ZXM"},
      {{"check", d + "/" + rlo + "missing.ZXM"}, "\\u202Emissing.ZXM"},
      {{"check", d + "/" + esc + ".ZXM"}, "\\x1B[31m.ZXM"},
      {{"list", "1", "--data-dir", d + "/" + esc}, "\\x1B[31m/ZX_1.ZXM"},
      {{"roll", "1:1", "--data-dir", d + "/" + esc}, "\\x1B[31m"},
      {{"roll", "1", "1", "--data-dir", d, "--format", esc + "x"}, "\\x1B[31mx"},
      {{"roll", "1", "1", "--" + esc}, "\\x1B[31m"},
      {{"list", "1", "--" + rlo + "x"}, "\\u202Ex"},
      {{"decode", d + "/" + esc + "in", d + "/out"}, "\\x1B[31min"},
      {{"encode", d + "/" + esc + "in", d + "/out"}, "\\x1B[31min"},
      {{"encode", dir.file("source.txt").string(), d + "/out"}, ":1:7: U+202E has no Shift-JIS"},
      {{"roll", "1", "1", "--data-dir", d, "--html", d + "/" + esc + "/p.html"},
       "\\x1B[31m: No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    const auto r = testing::runBestiaron(c.args);
    EXPECT_NE(r.status, 0);
    expectShowable(r.out);
    expectShowable(r.err);
    EXPECT_THAT(r.out + r.err, HasSubstr(c.shows));
  }
  // The same folder from the environment.
  const auto r = testing::runProgram(
      {"env", "BESTIARON_DATA_DIR=" + d + "/" + esc, BESTIARON_EXE, "list", "1"});
  EXPECT_EQ(r.status, 1);
  expectShowable(r.err);
  EXPECT_THAT(r.err, HasSubstr("\\x1B[31m/ZX_1.ZXM"));
}

}  // namespace
}  // namespace bestiaron
