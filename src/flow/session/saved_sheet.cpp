// The saved sheet: its text with the roll-again header, its picture, and
// the three files (with the page) written under one free name.
#include "flow/session/saved_sheet.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <system_error>

#include "files/save_file.h"
#include "text/codec.h"
#include "text/utf8.h"
#include "ui/picture/screen_png.h"
#include "ui/picture/unifont.h"
#include "ui/screens/category_menu.h"
#include "ui/screens/sheet_text.h"
#include "ui/screens/start_screen.h"

namespace bestiaron {

namespace {

std::string categoryName(int category) {
  if (category < 1 || category > 3) return "";
  return sjis::toUtf8(categoryMenuText(category));
}

}  // namespace

// How a character of a word is written:
//
//   character                                    | written
//   ---------------------------------------------+------------------------------
//   letters, digits and _./-+,:=@%               | as it is (a word of only these
//                                                | is not quoted at all)
//   any other character of valid UTF-8           | inside single quotes
//   the single quote                             | \' outside them
//   control characters (C0 but line feed, DEL,   | "$(printf '\NNN')", each byte
//   C1), bytes that are not UTF-8, a line feed   | in octal: the text stays UTF-8
//   with more of the word after it               | without control characters
//   line feeds that end the word                 | inside single quotes: $(...)
//                                                | would drop them
//
// printf and $(...) are in every POSIX shell (the $'\xNN' of bash, zsh and
// POSIX 2024 is not yet in dash, Debian's sh); $(...) drops only the line
// feeds at its end, so a line feed takes the character after it along.
std::string shellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./-+,:=@%") == std::string::npos;
  if (plain) return word;
  std::string out;
  bool quoted = false;  // inside single quotes
  auto quote = [&out, &quoted](bool on) {
    if (quoted != on) out += '\'';
    quoted = on;
  };
  std::string escaped;  // the bytes of the printf under way
  auto endEscape = [&out, &escaped] {
    if (escaped.empty()) return;
    out += "\"$(printf '";
    for (const char c : escaped) {
      const auto b = static_cast<unsigned char>(c);
      out += '\\';
      out += static_cast<char>('0' + (b >> 6));
      out += static_cast<char>('0' + ((b >> 3) & 7));
      out += static_cast<char>('0' + (b & 7));
    }
    out += "')\"";
    escaped.clear();
  };
  const std::size_t lastKept = word.find_last_not_of('\n');
  for (std::size_t i = 0; i < word.size();) {
    const std::size_t start = i;
    const long cp = utf8::decode(word, i);
    const std::string_view bytes = std::string_view(word).substr(start, i - start);
    const bool trailingLineFeed = lastKept == std::string::npos || start > lastKept;
    const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
    if (control && !trailingLineFeed) {
      quote(false);
      escaped.append(bytes);
      continue;
    }
    if (!escaped.empty() && escaped.back() == '\n') {
      escaped.append(bytes);  // so that $(...) keeps the line feed before it
      endEscape();
      continue;
    }
    endEscape();
    if (cp == '\'') {
      quote(false);
      out += "\\'";
      continue;
    }
    quote(true);
    out.append(bytes);
  }
  endEscape();
  quote(false);
  return out.empty() ? "''" : out;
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

namespace {

// With placeNamed false the command names neither this program's path nor
// the folder: a machine that did not make the individual runs it as well
// as any other.
std::string rollAgainWords(std::span<const EncounterGroup> groups,
                           const std::filesystem::path& dataDir, std::uint32_t seed,
                           std::uint64_t skip, std::string_view format, bool placeNamed) {
  const std::filesystem::path executable = placeNamed ? runningExecutable() : "";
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
  // Kinds with and without the chaos roll: each without it says so.
  const bool mixedChaos = std::any_of(groups.begin(), groups.end(), [&](const EncounterGroup& g) {
    return g.chaosRoll != groups[0].chaosRoll;
  });
  if (groups.size() == 1) {
    command += " " + std::to_string(groups[0].category) + " " + std::to_string(groups[0].id);
  } else {
    for (const EncounterGroup& group : groups) {
      command += " " + std::to_string(group.category) + ":" + std::to_string(group.id);
      if (group.count != 1) command += "x" + std::to_string(group.count);
      if (mixedChaos && !group.chaosRoll) command += ":nochaos";
    }
  }
  if (placeNamed) command += " --data-dir " + shellWord(folder.string());
  command += " --seed " + std::to_string(seed);
  command += " --skip " + std::to_string(skip);
  if (groups.size() == 1 && groups[0].count != 1)
    command += " --count " + std::to_string(groups[0].count);
  if (!groups.empty() && !mixedChaos && !groups[0].chaosRoll) command += " --chaos off";
  return command + " --format " + std::string(format);
}

}  // namespace

std::string rollAgainCommand(std::span<const EncounterGroup> groups,
                             const std::filesystem::path& dataDir, std::uint32_t seed,
                             std::uint64_t skip, std::string_view format) {
  return rollAgainWords(groups, dataDir, seed, skip, format, true);
}

std::string rollAgainCommand(const SheetOrigin& origin) {
  const EncounterGroup group{origin.category, origin.id, {}, nullptr, 1, origin.chaosRoll};
  return rollAgainWords({&group, 1}, origin.dataDir, origin.seed, origin.skip, "sheet",
                        origin.placeNamed);
}

std::string savedSheetHeader(const SheetData& sheet, const SheetOrigin& origin) {
  std::string out = "Bestiaron " + std::string(kVersionText) + "\n";
  // The name as `list` shows it: its control bytes would reach the terminal
  // of whoever shows the file.
  out += "クリーチャー：" + sjis::printableUtf8(sheet.kind.name.sjis()) + "\n";
  out +=
      "カテゴリー：" + std::to_string(origin.category) + " " + categoryName(origin.category) + "\n";
  out += "ID：" + std::to_string(origin.id) + "\n";
  out += "シード：" + std::to_string(origin.seed) + "\n";
  out += "この個体の前に引いた乱数：" + std::to_string(origin.skip) + "\n";
  if (!origin.chaosRoll) out += "混沌の諸相：振らない\n";
  out += "もう一度振るには：" + rollAgainCommand(origin) + "\n";
  return out;
}

std::string savedSheetText(const SheetData& sheet, const SheetOrigin& origin) {
  return savedSheetHeader(sheet, origin) + "\n" + sheetText(sheet);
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

namespace {

// Runs the steps of a save, each adding what it wrote to the result, and
// turns what stops one into the result's failure: what was written before
// it stays.
template <class Steps>
SheetSaveResult savingSheet(const std::filesystem::path& dir, Steps steps) {
  SheetSaveResult result;
  auto failWith = [&result](std::string cause, const std::filesystem::path& at) {
    result.failure = std::move(cause);
    result.failedAt = at;
  };
  try {
    steps(result.written);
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

}  // namespace

SheetSaveResult saveSheetFiles(const std::filesystem::path& dir, std::string_view stem,
                               std::string_view text, std::string_view page, const Screen& screen,
                               const std::filesystem::path& fontFile) {
  return savingSheet(dir, [&](std::vector<std::filesystem::path>& written) {
    const int first = freeNumber(dir, stem, {".txt", ".html", ".png"});
    const NumberedFile saved = saveNumberedFile(dir, stem, ".txt", text, first);
    written.push_back(saved.path);
    // The page and the picture go under the text's own number, should that
    // have moved on because another session saved meanwhile.
    written.push_back(saveNumberedFile(dir, stem, ".html", page, saved.number).path);
    const std::string png = screenPng(screen, fontFile);
    written.push_back(saveNumberedFile(dir, stem, ".png", png, saved.number).path);
  });
}

SheetSaveResult keepSheetFiles(SheetFileSink& sink, std::string_view stem, std::string_view text,
                               std::string_view page, const Screen& screen,
                               const std::filesystem::path& fontFile) {
  return savingSheet({}, [&](std::vector<std::filesystem::path>& written) {
    written.push_back(sink.keep(stem, ".txt", text));
    written.push_back(sink.keep(stem, ".html", page));
    written.push_back(sink.keep(stem, ".png", screenPng(screen, fontFile)));
  });
}

}  // namespace bestiaron
