// Print/save: the files, then the message and the key prompt.
#include "flow/print_save.h"

#include <chrono>

#include "flow/save_file.h"
#include "text/codec.h"
#include "text/sjis.h"
#include "ui/key_prompt.h"

namespace bestiaron {

namespace {

constexpr int kFirstMessageRow = 20;
constexpr int kMessageRows = 5;
// Column 80 of the message area is never cleared by the key prompt, so a
// message stops at column 79 and leaves nothing behind.
constexpr std::size_t kMessageBytes = 79;

std::string shownPath(const std::filesystem::path& path, bool showDirectories) {
  return sjis::screenText(showDirectories ? path.string() : path.filename().string());
}

}  // namespace

std::vector<std::string> saveMessageLines(const SheetSaveResult& result, bool showDirectories) {
  std::vector<std::string> lines;
  if (!result.written.empty()) {
    lines.push_back(sjis::lit("保存しました："));
    for (const auto& file : result.written)
      lines.push_back("  " + shownPath(file, showDirectories));
  }
  if (!result.ok()) {
    lines.push_back(sjis::lit("保存できませんでした：") + result.failure);
    // The directory or file it was about, whole: that is where to look.
    if (!result.failedAt.empty())
      lines.push_back("  " + sjis::screenText(result.failedAt.string()));
  }
  if (lines.size() > kMessageRows) lines.resize(kMessageRows);
  for (auto& line : lines) line.resize(sjis::cut(line, kMessageBytes).size());
  return lines;
}

void printOrSaveSheet(Session& p, const ShownIndividual& shown) {
  // The screen with the summary, as it stood before the menu's key prompt.
  const Screen& picture = shown.snapshot;
  const SheetData sheet = sheetOf(p, shown);
  const SheetOrigin origin{shown.kind.category, shown.kind.id, p.seed,
                           shown.roll.report.drawnBefore, p.options.dataDir};
  const std::string stem = saveStem(shown.kind.name.utf8(), std::chrono::system_clock::now());
  const SheetSaveResult result = saveSheetFiles(
      p.options.saveDir, stem, savedSheetText(sheet, origin), picture, p.options.fontFile);

  Screen& s = p.screen;
  s.setColour(7);
  clearMessageArea(s);
  const bool showDirectories = !p.options.saveDir.empty() && p.options.saveDir != ".";
  int row = kFirstMessageRow;
  for (const auto& line : saveMessageLines(result, showDirectories)) {
    s.locate(row++, 1);
    s.print(line, false);
  }
  waitForReturnKey(s, p.keys);
  s.setColour(7);
  s.setScrollWindow(2, kScreenRows);
}

}  // namespace bestiaron
