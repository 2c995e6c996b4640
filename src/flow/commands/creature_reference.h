// Creatures as the command line names them: CATEGORY:ID or a name (whole, or
// a part that only one creature's name holds), each optionally followed by
// xCOUNT; the old form CATEGORY ID too. Names are looked up in the header
// scans of the three creature files, never by loading a record. roll, stats
// and find share this.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "flow/commands/command_error.h"
#include "library/builtin_tables.h"
#include "library/creature_file_bytes.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"
#include "library/creature_template.h"

namespace bestiaron {

// One creature of one category's file.
struct CreatureMatch {
  int category = 0;
  int id = 0;
  std::string name;  // Shift-JIS
};

// A reference resolved: the creature and the count its xCOUNT gave (0 when
// it gave none).
struct ResolvedCreature {
  CreatureMatch creature;
  std::int64_t count = 0;
  // What a :chaos or :nochaos at the end of the reference said; nothing
  // when it said neither (the command's --chaos holds).
  std::optional<bool> chaos;
};

// The three creature files of a data folder, each scanned for its names once,
// when first needed.
class CreatureCatalogue {
 public:
  explicit CreatureCatalogue(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {}

  const std::filesystem::path& dataDir() const { return dataDir_; }
  // The names of `category` (1 to 3). Throws CreatureFileError when the file
  // cannot be scanned.
  const CreatureIndex& index(int category);
  // The creature file of `category`, scanned: opened once, for the scan, and
  // kept open for every load of the command. Throws as index() does.
  const ByteSource& file(int category);
  // Every creature of the files that can be scanned, in category and ID
  // order; the files that cannot are left out and kept in failures().
  const std::vector<CreatureMatch>& everyCreature();
  // The scans that failed, in category order.
  const std::vector<CreatureFileError>& failures() const { return failures_; }

 private:
  std::filesystem::path dataDir_;
  std::array<std::optional<CreatureFileBytes>, 3> files_;
  std::array<std::optional<CreatureIndex>, 3> indexes_;
  std::array<int, 3> failure_{-1, -1, -1};  // into failures_, -1 for none
  std::vector<CreatureFileError> failures_;
  std::optional<std::vector<CreatureMatch>> everyCreature_;
};

// The creatures whose names contain `utf8Text` once both are folded
// (text/search_folding.h), in category and ID order.
std::vector<CreatureMatch> findCreatures(CreatureCatalogue& catalogue, std::string_view utf8Text);

// The message that refuses a name or reference that is not valid UTF-8
// (the word shown with its stray bytes escaped), or nothing when it is.
std::optional<std::string> notUtf8Message(std::string_view word);

// One reference word. A word of the form CATEGORY:ID[xCOUNT] names the
// creature by number; any other is a name. Either may end in :chaos or
// :nochaos, which rolls that creature with or without the chaos roll. A name is the whole name of a
// creature, else a part that one creature's name holds. A name that ends in
// x and a number is looked up whole first: only when no creature's name
// holds it is the end read as a count. A reference that names no creature,
// or not one only, or is not written as one, is a usage error whose message
// says why and lists the candidates; a file that a CATEGORY:ID needs, or
// that no name could be searched in, is a creature-file error.
CommandResult<ResolvedCreature> resolveCreatureReference(CreatureCatalogue& catalogue,
                                                         std::string_view word);

// The words of roll or stats: the old form CATEGORY ID (two decimal
// numbers), or one reference per word, as resolveCreatureReference.
CommandResult<std::vector<ResolvedCreature>> resolveCreatureReferences(
    CreatureCatalogue& catalogue, const std::vector<std::string>& words);

// "COMMAND: not searched: FILE: message" for every scan that failed, on
// `err`.
void reportUnsearchedFiles(const CreatureCatalogue& catalogue, std::string_view command,
                           std::ostream& err);

// The template of `creature`, loaded from its file in the catalogue's data
// folder; a record that does not load is a creature-file error.
CommandResult<CreatureTemplate> loadCreature(CreatureCatalogue& catalogue,
                                             const CreatureMatch& creature,
                                             const BuiltInTables& tables);

// What a step of `command` failed at, told as the command tells it: a usage
// error after the files that could not be searched (reportUnsearchedFiles),
// a creature file's failure alone. Returns the exit status.
int reportCommandError(const CreatureCatalogue& catalogue, const CommandError& error,
                       std::string_view command, std::ostream& err);

// The largest count an xCOUNT or --count takes.
inline constexpr std::int64_t kMaxCount = 2147483647;

}  // namespace bestiaron
