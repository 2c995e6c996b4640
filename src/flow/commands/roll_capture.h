// What `keep` takes from the roll it makes through roll's own code: the
// seed, the JSON line of every individual, and the bytes of each kind's
// record; and rendering a kept encounter again from those records through
// the same renderers, whatever the creature files hold now.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "flow/commands/commands.h"
#include "flow/commands/creature_reference.h"
#include "library/builtin_tables.h"
#include "library/byte_source.h"
#include "report/model/kind_report.h"
#include "report/model/roll_renderer.h"
#include "store/kept_encounter.h"

namespace bestiaron {

struct RollCapture {
  std::int64_t firstNumber = 1;  // given: the number of the roll's first individual
  std::uint32_t seed = 0;
  std::string jsonLines;               // one per individual, each ending in "\n"
  std::vector<store::KeptKind> kinds;  // in roll order
};

// `roll` as runRoll makes it (the same output on `out`), filling `capture`.
int runRollCapturing(const RollOptions& options, std::ostream& out, std::ostream& err,
                     RollCapture& capture);

// The kind of `group`, with the bytes of its record read from `file` (its
// category's creature file, opened once for the command), into `capture`.
void captureKind(CreatureCatalogue& catalogue, const BuiltInTables& tables,
                 const EncounterGroup& group, const ByteSource& file, RollCapture& capture);
// The kind of `group` again, whose creature capture.kinds[kept] holds
// already: its record copied, not read again, with the group's count and
// chaos choice.
void captureKindAgain(std::size_t kept, const EncounterGroup& group, RollCapture& capture);

// The rolls of `encounter` made again from their kept records, all in one
// roll for `renderer` (one header, one page), individuals numbered as kept;
// those `shown` refuses are rolled (the sequence goes on) but not rendered.
// Appends to `out`. Throws CreatureFileError for a record that no longer
// loads (a damaged store).
void renderKeptRolls(const std::vector<store::KeptRoll>& rolls, const BuiltInTables& tables,
                     RollRenderer& renderer, const std::vector<bool>& shown, std::string& out,
                     std::int64_t firstNumber = 1);

// The JSON lines one kept roll gives again, its first individual numbered
// `firstNumber`: what it printed when it was kept, unless it cannot be
// made again from its records.
std::string keptRollJson(const store::KeptRoll& roll, const BuiltInTables& tables,
                         std::int64_t firstNumber);

}  // namespace bestiaron
