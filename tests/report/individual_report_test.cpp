// The report of an individual filled again and again in one place, as a
// roll does: each fill shows its own chaos lines, whether they are lines of
// the chaos table (held by reference) or texts set by hand (copied), and
// nothing of the individual before.
#include "report/model/individual_report.h"

#include <gtest/gtest.h>

#include <string>

#include "chaos/chaos_lines.h"
#include "library/builtin_tables.h"
#include "support/templates.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

TEST(IndividualReport, EachFillShowsItsOwnChaosLines) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = testing::fixedTemplate({10, 10, 10, 10, 10, 10, 10});
  const KindReport withChaos = makeKindReport({1, 1, "a", &tmpl, 1, true}, tables);
  const KindReport withoutChaos = makeKindReport({1, 1, "a", &tmpl, 1, false}, tables);
  const ChaosLines& lines = chaosLines();
  const std::string byHand = sjis::lit("手で書いた混沌");

  struct Fill {
    const char* what;
    const KindReport* kind;
    std::string text1, text2;
    int line1, line2;
    bool two;
    int count;
    std::string utf8First, utf8Second;  // expected
    int index1, index2;
  };
  const std::string line3 = lines.line(3), line7 = lines.line(7);
  const Fill fills[] = {
      {"two lines set by hand", &withChaos, byHand, "x\x81", -1, -1, true, 2, sjis::toUtf8(byHand),
       sjis::toUtf8("x\x81"), -1, -1},
      {"two lines of the table", &withChaos, line3, line7, 3, 7, true, 2, lines.lineUtf8(3),
       lines.lineUtf8(7), 3, 7},
      {"one line of the table", &withChaos, line7, "", 7, -1, false, 1, lines.lineUtf8(7), "", 7,
       -1},
      // An index that does not name the text: the text is what is shown.
      {"a stale index", &withChaos, byHand, "", 7, -1, false, 1, sjis::toUtf8(byHand), "", -1, -1},
      {"no chaos roll", &withoutChaos, line3, line7, 3, 7, true, 0, "", "", -1, -1},
      {"a line of the table after none", &withChaos, line3, "", 3, -1, false, 1, lines.lineUtf8(3),
       "", 3, -1},
  };
  IndividualReport report;
  for (const Fill& f : fills) {
    SCOPED_TRACE(f.what);
    ChaosState chaos;
    chaos.chaosText1 = f.text1;
    chaos.chaosText2 = f.text2;
    chaos.chaosLine1 = f.line1;
    chaos.chaosLine2 = f.line2;
    chaos.chaosTwoLines = f.two ? 1.0f : 0.0f;
    fillIndividualReport(*f.kind, chaos, 1, 0, report);
    const IndividualReport copy = report;  // a copy shows the same lines
    for (const IndividualReport* r : {static_cast<const IndividualReport*>(&report), &copy}) {
      EXPECT_EQ(r->chaosLineCount, f.count);
      EXPECT_EQ(r->chaosLines[0].utf8(), f.utf8First);
      EXPECT_EQ(r->chaosLines[1].utf8(), f.utf8Second);
      EXPECT_EQ(r->chaosLines[0].sjis(), f.count >= 1 ? f.text1 : "");
      EXPECT_EQ(r->chaosLines[1].sjis(), f.count == 2 ? f.text2 : "");
      EXPECT_EQ(r->chaosLineIndex[0], f.index1);
      EXPECT_EQ(r->chaosLineIndex[1], f.index2);
    }
  }
}

// A text is the line it names only when every byte is the same: each line
// of the table (of every length it has, short and long) against itself and
// against itself with one byte changed, at its start, its middle and its end.
TEST(IndividualReport, ATextIsTheLineItNamesOnlyByteForByte) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = testing::fixedTemplate({10, 10, 10, 10, 10, 10, 10});
  const KindReport kind = makeKindReport({1, 1, "a", &tmpl, 1, true}, tables);
  const ChaosLines& lines = chaosLines();
  IndividualReport report;
  auto indexOf = [&](const std::string& text, int line) {
    ChaosState chaos;
    chaos.chaosText1 = text;
    chaos.chaosLine1 = line;
    fillIndividualReport(kind, chaos, 1, 0, report);
    return report.chaosLineIndex[0];
  };
  for (int line = 0; line < lines.lineCount(); ++line) {
    const std::string& text = lines.line(line);
    SCOPED_TRACE(text.size());
    EXPECT_EQ(indexOf(text, line), line);
    for (const std::size_t at : {std::size_t{0}, text.size() / 2, text.size() - 1}) {
      if (text.empty()) break;
      std::string changed = text;
      changed[at] = static_cast<char>(changed[at] ^ 0x01);
      EXPECT_EQ(indexOf(changed, line), -1) << "byte " << at;
    }
  }
}

}  // namespace
}  // namespace bestiaron
