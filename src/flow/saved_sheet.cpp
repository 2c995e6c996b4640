// The saved sheet: its text with the roll-again header, its picture, and
// the two written under one free name.
#include "flow/saved_sheet.h"

#include <cerrno>
#include <cstring>
#include <exception>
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

// A word the shell takes as it is, or the word in single quotes.
std::string shellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+,:=@%") == std::string::npos;
  if (plain) return word;
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string categoryName(int category) {
  if (category < 1 || category > 3) return "";
  return sjis::toUtf8(categoryMenuText(category));
}

}  // namespace

std::string rollAgainCommand(const SheetOrigin& origin) {
  std::string command =
      "bestiaron roll " + std::to_string(origin.category) + " " + std::to_string(origin.id);
  if (!origin.dataDir.empty() && origin.dataDir != ".")
    command += " --data-dir " + shellWord(origin.dataDir.string());
  command += " --seed " + std::to_string(origin.seed);
  command += " --skip " + std::to_string(origin.skip);
  return command + " --format sheet";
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
                               std::string_view text, const Screen& screen,
                               const std::filesystem::path& fontFile) {
  SheetSaveResult result;
  const std::string name = freeStem(dir, stem, {".txt", ".png"});
  // Each step reports its own failure; what was written before it stays.
  auto failWith = [&result](std::string cause, const std::filesystem::path& at) {
    result.failure = std::move(cause);
    result.failedAt = at;
  };
  try {
    result.written.push_back(saveNewFile(dir, name, ".txt", text));
    // The picture goes under the text's own name, should that have moved on
    // to a later suffix because another file appeared meanwhile.
    const std::string pictureStem = result.written.back().stem().string();
    const std::string png = screenPng(screen, fontFile);
    result.written.push_back(saveNewFile(dir, pictureStem, ".png", png));
  } catch (const SaveError& e) {
    failWith(saveFailureCause(e.code().value()), e.path());
  } catch (const FontError& e) {
    std::error_code ec;
    if (!std::filesystem::exists(e.file(), ec))
      failWith(sjis::lit("フォントが見つかりません (unifont)"), e.file());
    else
      failWith(sjis::screenText(e.what()), e.file());
  } catch (const std::exception& e) {
    // Out of memory, or the encoder failing: the save is lost, the session
    // is not.
    failWith(sjis::screenText(e.what()), dir);
  }
  return result;
}

}  // namespace bestiaron
