// The printable page in a real browser: headless Chromium prints it to PDF,
// and poppler reads the PDF back, page by page: how many pages a roll
// takes, every card whole on one page, each creature's name there as text
// (not as boxes of a missing font). Then the page laid out at a phone's and
// a desktop's width, where nothing may stick out sideways; and the page
// parsed by a strict HTML5 parser, with no reference to anything outside
// it. Each test starts Chromium once; CTest runs them side by side. Without
// Chromium they skip and say why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "flow/session/html_page.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "support/browser.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

const fs::path kData = fs::path(BESTIARON_SOURCE_DIR) / "data";

// A card as the PDF's text shows it: its first line the number and the
// name, its last line the last chaos line.
struct PrintedCard {
  std::string name;
  std::size_t firstPage = 0;
  std::size_t lastPage = 0;
};

// The cards of the PDF's pages, in the order they were found: card n is
// the line that holds only n and names[n - 1], up to its last chaos line.
std::vector<PrintedCard> printedCards(const std::vector<std::string>& pages,
                                      const std::vector<std::string>& names) {
  static const std::regex chaos(R"(^\s*混沌の諸相：)");
  std::vector<PrintedCard> cards;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::istringstream in(pages[p]);
    for (std::string line; std::getline(in, line);) {
      if (cards.size() < names.size()) {
        const std::regex heading("^\\s*" + std::to_string(cards.size() + 1) + " +" +
                                 names[cards.size()] + "\\s*$");
        if (std::regex_match(line, heading)) {
          cards.push_back({names[cards.size()], p, p});
          continue;
        }
      }
      if (std::regex_search(line, chaos) && !cards.empty()) cards.back().lastPage = p;
    }
  }
  return cards;
}

// The PDF's paper, as pdfinfo names it ("A4", "letter").
std::string paperOf(const fs::path& pdf) {
  const auto info = testing::runProgram({"pdfinfo", pdf.string()});
  EXPECT_EQ(info.status, 0) << info.err;
  const std::size_t at = info.out.find("Page size:");
  const std::size_t open = info.out.find('(', at), close = info.out.find(')', open);
  return open < close && close != std::string::npos ? info.out.substr(open + 1, close - open - 1)
                                                    : info.out;
}

// Prints `page` and checks every card: on one page, numbered 1, 2, ... as
// `names` says. Returns the number of pages; 0 when Chromium cannot start.
std::size_t expectWholeCards(const fs::path& page, const std::vector<std::string>& names,
                             const std::string& paper, std::string& skipped) {
  const fs::path pdf = page.parent_path() / (page.stem().string() + ".pdf");
  const testing::BrowserRun run = testing::printToPdf(page, pdf);
  if (!run.started) {
    skipped = run.why;
    return 0;
  }
  if (!fs::exists(pdf)) {
    ADD_FAILURE() << "no PDF: " << run.why;
    return 1;
  }
  EXPECT_EQ(paperOf(pdf), paper);
  const std::vector<std::string> pages = testing::pdfPageTexts(pdf);
  const std::vector<PrintedCard> cards = printedCards(pages, names);
  EXPECT_EQ(cards.size(), names.size());
  for (std::size_t i = 0; i < cards.size() && i < names.size(); ++i) {
    SCOPED_TRACE("card " + std::to_string(i + 1));
    EXPECT_EQ(cards[i].firstPage, cards[i].lastPage) << "the card is split across pages";
  }
  return pages.size();
}

struct Printing {
  const char* name;
  int count;
  std::size_t mostPages;
};

class PrintedPage : public ::testing::TestWithParam<Printing> {};

// Rolls of one ordinary creature: one and two individuals on one A4 page,
// six on at most three, twelve on at most four.
TEST_P(PrintedPage, CardsWholeOnFewPages) {
  const Printing p = GetParam();
  testing::TempDir dir;
  const fs::path page = dir.file(std::string(p.name) + ".html");
  const auto r =
      testing::runBestiaron({"roll", "1", "2", "--data-dir", kData.string(), "--count",
                             std::to_string(p.count), "--seed", "1", "--html", page.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string skipped;
  const std::size_t pages =
      expectWholeCards(page, std::vector<std::string>(p.count, "村の自警団員"), "A4", skipped);
  if (pages == 0) GTEST_SKIP() << skipped;
  EXPECT_LE(pages, p.mostPages);
  EXPECT_GE(pages, 1u);
}

INSTANTIATE_TEST_SUITE_P(Rolls, PrintedPage,
                         ::testing::Values(Printing{"one", 1, 1}, Printing{"two", 2, 1},
                                           Printing{"six", 6, 3}, Printing{"twelve", 12, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page of an encounter: several kinds, each with its heading, the
// largest bundled creature among them.
fs::path writeEncounterPage(const fs::path& dir) {
  const BuiltInTables tables = loadBuiltInTables();
  std::deque<CreatureTemplate> templates;
  Encounter encounter{9, 0, {}};
  for (const auto& [category, id, count] :
       {std::tuple{1, 2, 3}, std::tuple{2, 90, 2}, std::tuple{3, 1, 2}}) {
    const CreatureFileBytes file(creatureFilePath(kData, category));
    const CreatureIndex list = scanCreatureHeaders(file);
    loadCreatureTemplate(file, list, id, tables, templates.emplace_back());
    encounter.groups.push_back({category, id, list.creatureName(id), &templates.back(), count});
  }
  HtmlPageRenderer page(tables, htmlPageContext(encounter.groups, kData, 9, 0));
  std::string html;
  rollEncounter(encounter, tables, page, [&html](std::string_view block) {
    html += block;
    return true;
  });
  const fs::path file = dir / "encounter.html";
  testing::writeBytes(file, html);
  return file;
}

std::vector<std::string> encounterNames() {
  std::vector<std::string> names(3, "村の自警団員");
  const auto third = testing::runBestiaron({"list", "3", "--data-dir", kData.string()});
  const auto second = testing::runBestiaron({"list", "2", "--data-dir", kData.string()});
  auto nameOf = [](const std::string& list, int id) {
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(std::to_string(id) + "\t", 0) == 0) return line.substr(line.find('\t') + 1);
    return std::string();
  };
  names.insert(names.end(), 2, nameOf(second.out, 90));
  names.insert(names.end(), 2, nameOf(third.out, 1));
  return names;
}

TEST(PrintedPageOfAnEncounter, EveryKindAndCardWhole) {
  testing::TempDir dir;
  const fs::path page = writeEncounterPage(dir.path());
  std::string skipped;
  const std::size_t pages = expectWholeCards(page, encounterNames(), "A4", skipped);
  if (pages == 0) GTEST_SKIP() << skipped;
  EXPECT_LE(pages, 4u);
}

// Printed on Letter paper (a copy of the page that asks for it, as the
// browser's paper setting would), the cards stay whole.
TEST(PrintedPageOfAnEncounter, CardsWholeOnLetterPaper) {
  testing::TempDir dir;
  std::string html = readFile(writeEncounterPage(dir.path()));
  const std::string a4 = "@page{size:A4;";
  ASSERT_NE(html.find(a4), std::string::npos);
  html.replace(html.find(a4), a4.size(), "@page{size:letter;");
  const fs::path page = dir.file("letter.html");
  testing::writeBytes(page, html);
  std::string skipped;
  if (expectWholeCards(page, encounterNames(), "letter", skipped) == 0) GTEST_SKIP() << skipped;
}

// A fight sheet: an encounter of twelve kinds, whose headings fall all over
// the printed pages. Each kind's heading is printed on the page of its first
// card, never stranded at the foot of the page before; and every card's
// boxes are there to tick off: one per hit point of each location and of
// the whole, per magic point and per fatigue point, or a field to write in
// above 40.
TEST(PrintedPageOfAnEncounter, HeadingsWithTheirFirstCardAndBoxesToTick) {
  testing::TempDir dir;
  const std::vector<std::string> kinds = {"1:2",   "3:1x2", "1:3x3", "3:2", "2:90x2", "1:5x2",
                                          "3:4x3", "1:7",   "2:3x2", "3:6", "1:9x2",  "3:8"};
  std::vector<std::string> args = {"roll"};
  args.insert(args.end(), kinds.begin(), kinds.end());
  args.insert(args.end(), {"--data-dir", kData.string(), "--seed", "9"});
  std::vector<std::string> json = args, html = args;
  json.insert(json.end(), {"--format", "json"});
  const fs::path page = dir.file("fight.html");
  html.insert(html.end(), {"--html", page.string(), "--format", "json"});
  const auto lines = testing::runBestiaron(json);
  ASSERT_EQ(lines.status, 0) << lines.err;
  ASSERT_EQ(testing::runBestiaron(html).status, 0);

  std::vector<std::string> names;
  std::vector<std::size_t> firstCards, boxes;
  std::istringstream in(lines.out);
  auto ticks = [](double points) {
    const long n = std::lround(points);
    return n > 40 ? 0 : static_cast<std::size_t>(std::max(0l, n));
  };
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["kindIndex"] == 1) firstCards.push_back(names.size());
    names.push_back(j["name"]);
    std::size_t n = ticks(j["hitPoints"]) + ticks(j["magicPoints"]) + ticks(j["fatiguePoints"]);
    for (const auto& l : j["hitLocations"]) n += ticks(l["hitPoints"]);
    boxes.push_back(n);
  }
  ASSERT_EQ(firstCards.size(), kinds.size());

  const fs::path pdf = dir.file("fight.pdf");
  const testing::BrowserRun run = testing::printToPdf(page, pdf);
  if (!run.started) GTEST_SKIP() << run.why;
  const std::vector<std::string> pages = testing::pdfPageTexts(pdf);
  const std::vector<PrintedCard> cards = printedCards(pages, names);
  ASSERT_EQ(cards.size(), names.size());
  std::vector<std::size_t> headingPages;
  std::vector<std::size_t> boxesOnPage(pages.size()), boxesExpected(pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::istringstream text(pages[p]);
    for (std::string line; std::getline(text, line);)
      if (line.find("カテゴリー：") != std::string::npos) headingPages.push_back(p);
    for (std::size_t at = 0; (at = pages[p].find("□", at)) != std::string::npos; ++at)
      ++boxesOnPage[p];
  }
  ASSERT_EQ(headingPages.size(), kinds.size());
  for (std::size_t k = 0; k < kinds.size(); ++k)
    EXPECT_EQ(headingPages[k], cards[firstCards[k]].firstPage) << "the heading of " << kinds[k];
  for (std::size_t i = 0; i < cards.size(); ++i) boxesExpected[cards[i].firstPage] += boxes[i];
  EXPECT_EQ(boxesOnPage, boxesExpected);
}

// A creature whose texts are as long as a creature file lets them be, with
// no place to break a line: the name, weapons, damage, movement and
// description lines.
fs::path writeLongTextsPage(const testing::TempDir& dir) {
  auto record = testing::sampleRecord(std::string(62, 'W'));
  testing::setValues(record, "mov:", {std::string(20, '9') + "," + std::string(20, '8')});
  testing::setValues(record, "ar2:",
                     {std::string(40, 'N') + "," + std::string(40, 'd') + ",40,25,10,2",
                      "噛みつき噛みつき噛みつき噛みつき,1D4+1D4+1D4+1D4,30,-1,-1,-1"});
  testing::setValues(
      record, "dat:", {"2", std::string(200, 'x'), "長い説明長い説明長い説明長い説明長い説明"});
  testing::writeBytes(dir.file("ZX_1.ZXM"), testing::sjisLines(record));
  const fs::path page = dir.file("long.html");
  const auto r = testing::runBestiaron({"roll", "1", "1", "--data-dir", dir.path().string(),
                                        "--count", "3", "--seed", "2", "--html", page.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  return page;
}

// The page in frames as wide as a phone (360 CSS pixels) and a desktop
// (1280): a script of the test's own page compares, in each, the width of
// the content with the width of the frame, for the page and for every card.
// (Chromium's window is never narrower than 500 pixels, a frame is.)
TEST(PageOnScreens, NothingOverflowsSidewaysFromAPhoneToADesktop) {
  testing::TempDir dir;
  for (const fs::path& page : {writeLongTextsPage(dir), writeEncounterPage(dir.path())}) {
    SCOPED_TRACE(page.filename().string());
    std::string frames;
    for (const int width : {360, 1280}) {
      // In a quoted attribute only & and " need a reference.
      std::string srcdoc;
      for (const char c : readFile(page))
        srcdoc += c == '&' ? std::string("&amp;") : c == '"' ? "&quot;" : std::string(1, c);
      frames += "<iframe data-width=\"" + std::to_string(width) +
                "\" style=\"width:" + std::to_string(width) + "px\" srcdoc=\"" + srcdoc +
                "\"></iframe>\n";
    }
    const std::string probe =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>probe</title><style>"
        "body{margin:0}iframe{border:0;height:900px;display:block}</style></head><body>\n" +
        frames +
        "<script>window.addEventListener('load',function(){var out=[];"
        "document.querySelectorAll('iframe').forEach(function(f){"
        "var d=f.contentDocument,e=d.documentElement,wide=0;"
        "d.querySelectorAll('.card,.lead>header,.roll').forEach(function(c){"
        "if(c.scrollWidth>c.clientWidth)wide++;});"
        "out.push(f.dataset.width+':'+e.scrollWidth+':'+e.clientWidth+':'+"
        "d.querySelectorAll('.card').length+':'+wide);});"
        "var p=document.createElement('pre');p.id='measured';p.textContent=out.join(' ');"
        "document.body.appendChild(p);});</script></body></html>\n";
    const fs::path probeFile = dir.file("probe-" + page.filename().string());
    testing::writeBytes(probeFile, probe);
    const testing::BrowserRun run = testing::dumpDom(probeFile, 1400);
    if (!run.started) GTEST_SKIP() << run.why;
    static const std::regex measured(R"(<pre id="measured">([^<]*)</pre>)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, measured)) << run.output.substr(0, 2000);
    std::istringstream in(m[1].str());
    int framesMeasured = 0;
    for (std::string entry; in >> entry; ++framesMeasured) {
      SCOPED_TRACE(entry);  // width:scrollWidth:clientWidth:cards:wideCards
      int width = 0, scroll = 0, client = 0, cards = 0, wide = 0;
      ASSERT_EQ(
          std::sscanf(entry.c_str(), "%d:%d:%d:%d:%d", &width, &scroll, &client, &cards, &wide), 5);
      EXPECT_LE(client, width);
      EXPECT_GE(client, width - 20);  // less a scroll bar
      EXPECT_LE(scroll, client);
      EXPECT_GE(cards, 3);
      EXPECT_EQ(wide, 0);
    }
    EXPECT_EQ(framesMeasured, 2);
  }
}

// The page parsed by html5lib in strict mode, which stops at the first
// parse error of the HTML standard's own algorithm; and no reference to
// anything outside the page: no address, no file, no font, no script.
TEST(PageMarkup, ValidHtml5WithNothingFromOutside) {
  testing::TempDir dir;
  std::vector<fs::path> pages = {writeLongTextsPage(dir), writeEncounterPage(dir.path())};
  // Texts of a creature file that would be markup, and control bytes.
  auto record = testing::sampleRecord("@N@");
  testing::setValues(record, "dat:", {"1", "</p></section><!-- & -->"});
  std::string bytes = testing::sjisLines(record);
  bytes.replace(bytes.find("@N@"), 3, std::string("<x y=\"'\">\x1b\x7f\0\x80&amp", 17));
  fs::create_directory(dir.file("hostile"));
  testing::writeBytes(dir.file("hostile/ZX_2.ZXM"), bytes);
  const auto hostile = testing::runBestiaron(
      {"roll", "2", "1", "--data-dir", dir.file("hostile").string(), "--format", "html"});
  ASSERT_EQ(hostile.status, 0) << hostile.err;
  testing::writeBytes(dir.file("hostile.html"), hostile.out);
  pages.push_back(dir.file("hostile.html"));

  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.filename().string());
    const auto parsed =
        testing::runProgram({"/usr/bin/python3", "-c",
                             "import sys, html5lib\n"
                             "html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], 'rb'))\n"
                             "print('valid')\n",
                             page.string()});
    ASSERT_EQ(parsed.status, 0) << parsed.err
                                << "(tools/ensure-deps test installs python3-html5lib)";
    EXPECT_EQ(parsed.out, "valid\n");

    const std::string html = readFile(page);
    for (const char* outside : {"http:", "https:", "//", "src=", "href=", "<link", "<script",
                                "@import", "@font-face", "<img", "<iframe"})
      EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    for (std::size_t at = 0; (at = html.find("url(", at)) != std::string::npos; ++at)
      EXPECT_EQ(html.compare(at, 9, "url(data:"), 0);
  }
}

}  // namespace
}  // namespace bestiaron
