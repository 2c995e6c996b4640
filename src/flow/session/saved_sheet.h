// What print/save writes for one individual: the sheet as a UTF-8 text file
// headed by where the individual comes from (enough to roll it again), the
// printable page, and a PNG picture of the screen. All three share one name
// and never replace a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/kind_report.h"
#include "ui/screen/screen.h"
#include "ui/screens/creature_sheet.h"

namespace bestiaron {

// Where an individual comes from.
struct SheetOrigin {
  int category = 0;
  int id = 0;
  std::uint32_t seed = 0;
  std::uint64_t skip = 0;  // random values drawn before its generation
  std::filesystem::path dataDir = ".";
  bool chaosRoll = true;  // false: rolled without chaos features (--chaos off)
  // false: the roll-again command names neither the program's path nor
  // dataDir (a file made by the web server for another machine).
  bool placeNamed = true;
};

// The command that prints the same sheet again from any folder, e.g.
// "bestiaron roll 1 3 --data-dir /home/gm/zx --seed 1234 --skip 87 --format
// sheet" (with "--chaos off" for an individual rolled so): this program as
// programCommand names it, and the creature files' folder made absolute.
// Every word is quoted for a POSIX shell as it needs.
std::string rollAgainCommand(const SheetOrigin& origin);

// The same for a whole roll, which it writes again in `format`: one kind as
// "roll CATEGORY ID" with "--count K" for more than one individual, several
// as "roll 1:3x4 3:5x2".
std::string rollAgainCommand(std::span<const EncounterGroup> groups,
                             const std::filesystem::path& dataDir, std::uint32_t seed,
                             std::uint64_t skip, std::string_view format);

// How a shell anywhere starts `executable` (an absolute path): "bestiaron"
// when the first bestiaron that `searchPath` (a PATH value) finds is that
// file, else the executable's path, quoted as it needs. A relative entry of
// the PATH (such as ".") finds different files in different folders, so a
// program found through one is named by its path.
std::string programCommand(const std::filesystem::path& executable, std::string_view searchPath);

// The executable of this process (/proc/self/exe); empty when it is not
// known.
std::filesystem::path runningExecutable();

// A word a POSIX shell reads back as exactly `word`, any bytes at all:
// itself when it holds only characters no shell treats specially, else
// quoted. The word is UTF-8 without control characters whatever `word`
// holds (bytes of no encoding, escape sequences), a line feed at its end
// only excepted.
std::string shellWord(const std::string& word);

// The header's lines (the program, creature, category, ID, seed, skip, for
// an individual without a chaos roll a line that says so, and the command
// above), each ending with "\n". UTF-8 without control characters.
std::string savedSheetHeader(const SheetData& sheet, const SheetOrigin& origin);

// The header, one empty line, then exactly the text of
// `bestiaron roll --format sheet` for this individual. UTF-8.
std::string savedSheetText(const SheetData& sheet, const SheetOrigin& origin);

// How one save went: the files written, in order, and, when it stopped
// early, why (Shift-JIS, for the screen) and the path the failure concerns.
struct SheetSaveResult {
  std::vector<std::filesystem::path> written;
  std::string failure;
  std::filesystem::path failedAt;
  bool ok() const { return failure.empty(); }
};

// Saves `text` as <stem>.txt, `page` as <stem>.html and the picture of
// `screen` as <stem>.png in dir, taking the first stem-N free for all three.
// They are written in that order, and what was written stays when a later
// one fails (the picture without its font, say). Never throws for a failure
// of the file system or of the font: it is in the result.
SheetSaveResult saveSheetFiles(const std::filesystem::path& dir, std::string_view stem,
                               std::string_view text, std::string_view page, const Screen& screen,
                               const std::filesystem::path& fontFile);

// Where the files of a save go instead of a folder (the web page's
// downloads): each is handed over whole with its extension, and the sink
// answers the name it is kept under. A failure is thrown, as SaveError or
// any std::exception, and ends the save as a failure of the folder does.
class SheetFileSink {
 public:
  virtual ~SheetFileSink() = default;
  virtual std::filesystem::path keep(std::string_view stem, std::string_view extension,
                                     std::string_view bytes) = 0;
};

// saveSheetFiles into a sink: the same files in the same order, the same
// result.
SheetSaveResult keepSheetFiles(SheetFileSink& sink, std::string_view stem, std::string_view text,
                               std::string_view page, const Screen& screen,
                               const std::filesystem::path& fontFile);

// The PNG of the screen, drawn with the font of fontFile. Throws FontError
// or PngError.
std::string screenPng(const Screen& screen, const std::filesystem::path& fontFile);

// The cause of a failed save in the user's words (Shift-JIS): Japanese for
// the errors a user can act on, the system's English text otherwise.
std::string saveFailureCause(int errorNumber);

}  // namespace bestiaron
