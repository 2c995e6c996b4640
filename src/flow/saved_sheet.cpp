// The saved sheet: its text with the roll-again header, its picture, and
// the three files (with the page) written under one free name.
#include "flow/saved_sheet.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <system_error>

#include "flow/save_file.h"
#include "text/codec.h"
#include "ui/category_menu.h"
#include "ui/screen_png.h"
#include "ui/sheet_text.h"
#include "ui/start_screen.h"
#include "ui/unifont.h"

namespace bestiaron {

namespace {

std::string categoryName(int category) {
  if (category < 1 || category > 3) return "";
  return sjis::toUtf8(categoryMenuText(category));
}

}  // namespace

std::string shellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+,:=@%") == std::string::npos;
  if (plain) return word;
  // Inside single quotes every byte stands for itself, blanks, line ends and
  // bytes of no encoding included; only the quote itself must step outside.
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::filesystem::path runningExecutable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

std::string programCommand(const std::filesystem::path& executable, std::string_view searchPath) {
  constexpr std::string_view kName = "bestiaron";
  std::size_t from = 0;
  while (from <= searchPath.size()) {
    std::size_t end = searchPath.find(':', from);
    if (end == std::string_view::npos) end = searchPath.size();
    const std::filesystem::path dir(searchPath.substr(from, end - from));
    from = end + 1;
    const std::filesystem::path candidate = (dir.empty() ? "." : dir) / kName;
    if (::access(candidate.c_str(), X_OK) != 0) continue;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    // The shell takes the first one it finds, this one or not.
    if (dir.is_absolute() && std::filesystem::equivalent(candidate, executable, ec))
      return std::string(kName);
    break;
  }
  return shellWord(executable.string());
}

std::string rollAgainCommand(std::span<const EncounterGroup> groups,
                             const std::filesystem::path& dataDir, std::uint32_t seed,
                             std::uint64_t skip, std::string_view format) {
  const std::filesystem::path executable = runningExecutable();
  const char* searchPath = std::getenv("PATH");
  std::string command =
      executable.empty() ? "bestiaron" : programCommand(executable, searchPath ? searchPath : "");
  // The folder as the program sees it now: the session never changes its
  // working directory, so this is where it read the creatures.
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::absolute(dataDir, ec);
  if (!ec) folder = std::filesystem::weakly_canonical(folder, ec);
  if (ec) folder = dataDir;
  command += " roll";
  if (groups.size() == 1) {
    command += " " + std::to_string(groups[0].category) + " " + std::to_string(groups[0].id);
  } else {
    for (const EncounterGroup& group : groups) {
      command += " " + std::to_string(group.category) + ":" + std::to_string(group.id);
      if (group.count != 1) command += "x" + std::to_string(group.count);
    }
  }
  command += " --data-dir " + shellWord(folder.string());
  command += " --seed " + std::to_string(seed);
  command += " --skip " + std::to_string(skip);
  if (groups.size() == 1 && groups[0].count != 1)
    command += " --count " + std::to_string(groups[0].count);
  return command + " --format " + std::string(format);
}

std::string rollAgainCommand(const SheetOrigin& origin) {
  const EncounterGroup group{origin.category, origin.id, {}, nullptr, 1};
  return rollAgainCommand({&group, 1}, origin.dataDir, origin.seed, origin.skip, "sheet");
}

std::string savedSheetText(const SheetData& sheet, const SheetOrigin& origin) {
  std::string out = "Bestiaron " + std::string(kVersionText) + "\n";
  out += "クリーチャー：" + sheet.kind.name.utf8() + "\n";
  out +=
      "カテゴリー：" + std::to_string(origin.category) + " " + categoryName(origin.category) + "\n";
  out += "ID：" + std::to_string(origin.id) + "\n";
  out += "シード：" + std::to_string(origin.seed) + "\n";
  out += "この個体の前に引いた乱数：" + std::to_string(origin.skip) + "\n";
  out += "もう一度振るには：" + rollAgainCommand(origin) + "\n";
  out += "\n";
  return out + sheetText(sheet);
}

std::string screenPng(const Screen& screen, const std::filesystem::path& fontFile) {
  return encodePng(renderScreenImage(screen, sharedFont(fontFile)));
}

std::string saveFailureCause(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
      return sjis::lit("書き込みが許可されていません");
    case ENOSPC:
      return sjis::lit("ディスクがいっぱいです");
    case EDQUOT:
      return sjis::lit("ディスクの割り当てを使い切りました");
    case EFBIG:
      return sjis::lit("ファイルの大きさの上限を超えました");
    case EROFS:
      return sjis::lit("読み出し専用です");
    case ENOENT:
    case ENOTDIR:
      return sjis::lit("保存先がありません");
    default:
      return sjis::screenText(std::generic_category().message(errorNumber));
  }
}

SheetSaveResult saveSheetFiles(const std::filesystem::path& dir, std::string_view stem,
                               std::string_view text, std::string_view page, const Screen& screen,
                               const std::filesystem::path& fontFile) {
  SheetSaveResult result;
  const int first = freeNumber(dir, stem, {".txt", ".html", ".png"});
  // Each step reports its own failure; what was written before it stays.
  auto failWith = [&result](std::string cause, const std::filesystem::path& at) {
    result.failure = std::move(cause);
    result.failedAt = at;
  };
  try {
    const NumberedFile saved = saveNumberedFile(dir, stem, ".txt", text, first);
    result.written.push_back(saved.path);
    // The page and the picture go under the text's own number, should that
    // have moved on because another session saved meanwhile.
    result.written.push_back(saveNumberedFile(dir, stem, ".html", page, saved.number).path);
    const std::string png = screenPng(screen, fontFile);
    result.written.push_back(saveNumberedFile(dir, stem, ".png", png, saved.number).path);
  } catch (const SaveError& e) {
    failWith(saveFailureCause(e.code().value()), e.path());
  } catch (const FontError& e) {
    std::error_code ec;
    if (!std::filesystem::exists(e.file(), ec))
      failWith(sjis::lit("フォントが見つかりません (unifont)"), e.file());
    else
      failWith(sjis::screenText(e.what()), e.file());
  } catch (const std::bad_alloc&) {
    // The save is lost, the session is not.
    failWith(sjis::lit("メモリが足りません"), {});
  } catch (const std::exception& e) {
    // The encoder failing: the save is lost, the session is not.
    failWith(sjis::screenText(e.what()), dir);
  }
  return result;
}

}  // namespace bestiaron
