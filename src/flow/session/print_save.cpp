// Print/save: the files, then the message and the key prompt.
#include "flow/session/print_save.h"

#include <chrono>

#include "files/save_file.h"
#include "flow/session/html_page.h"
#include "text/codec.h"
#include "text/sjis.h"
#include "ui/screens/key_prompt.h"

namespace bestiaron {

namespace {

constexpr int kFirstMessageRow = 20;
constexpr int kMessageRows = 5;
// Column 80 of the message area is never cleared by the key prompt, so a
// message stops at column 79 and leaves nothing behind.
constexpr std::size_t kMessageBytes = 79;
const std::string kIndent = "  ";
const std::string kElision = "...";

// The text in at most `width` bytes: whole when it fits, else its beginning
// and its end (where a folder's own name is) with "..." between, never
// cutting a two-byte character.
std::string shortenInTheMiddle(const std::string& sjisText, std::size_t width) {
  if (sjisText.size() <= width) return sjisText;
  const std::size_t room = width - kElision.size();
  const std::size_t head = sjis::cut(sjisText, room / 3).size();
  const std::size_t from = sjisText.size() - (room - head);
  std::size_t tail = sjisText.size();
  const sjis::Chars chars(sjisText);
  for (auto at = chars.begin(); at != chars.end(); ++at) {
    if (at.position() >= from) {
      tail = at.position();
      break;
    }
  }
  return sjisText.substr(0, head) + kElision + sjisText.substr(tail);
}

std::string screenPath(const std::filesystem::path& path) {
  return sjis::screenText(path.string());
}

}  // namespace

// With the folder on a row of its own, a file name fits its row whole: the
// stem keeps the creature's name within what leaves room for the time, a
// number and the extension (save_file.h).
std::vector<std::string> saveMessageLines(const SheetSaveResult& result, bool showDirectories) {
  std::vector<std::string> lines;
  if (!result.written.empty()) {
    lines.push_back(sjis::lit("保存しました："));
    if (showDirectories) {
      const std::string label = kIndent + sjis::lit("保存先：");
      lines.push_back(label + shortenInTheMiddle(screenPath(result.written.front().parent_path()),
                                                 kMessageBytes - label.size()));
    }
    for (const auto& file : result.written) lines.push_back(kIndent + screenPath(file.filename()));
  }
  if (!result.ok()) {
    lines.push_back(sjis::lit("保存できませんでした：") + result.failure);
    // The directory or file it was about: that is where to look.
    if (!result.failedAt.empty())
      lines.push_back(kIndent + shortenInTheMiddle(screenPath(result.failedAt),
                                                   kMessageBytes - kIndent.size()));
  }
  if (lines.size() > kMessageRows) lines.resize(kMessageRows);
  for (auto& line : lines) line.resize(sjis::cut(line, kMessageBytes).size());
  return lines;
}

void printOrSaveSheet(Session& p, const ShownIndividual& shown) {
  // The screen with the summary, as it stood before the menu's key prompt.
  const Screen& picture = shown.snapshot;
  const SheetData sheet = sheetOf(p, shown);
  const SessionOptions& o = p.options();
  const SheetOrigin origin{shown.kind.category,           shown.kind.id, p.seed(),
                           shown.roll.report.drawnBefore, o.dataDir,     shown.kind.chaosRoll,
                           o.savedFilesNamePlaces};
  const std::string stem = saveStem(shown.kind.name.utf8(), std::chrono::system_clock::now());
  const std::string text = savedSheetText(sheet, origin);
  const std::string page = individualPage(sheet, origin);
  const SheetSaveResult result =
      o.saveSink != nullptr ? keepSheetFiles(*o.saveSink, stem, text, page, picture, o.fontFile)
                            : saveSheetFiles(o.saveDir, stem, text, page, picture, o.fontFile);

  Screen& s = p.screen();
  s.setColour(7);
  clearMessageArea(s);
  const bool showDirectories = !p.options().saveDir.empty() && p.options().saveDir != ".";
  int row = kFirstMessageRow;
  for (const auto& line : saveMessageLines(result, showDirectories)) {
    s.locate(row++, 1);
    s.print(line, false);
  }
  waitForReturnKey(s, p.keys());
  s.setColour(7);
  s.setScrollWindow(2, kScreenRows);
}

}  // namespace bestiaron
