// Reading creature files: the header scan and the loader of one record.
// Both read through a byte source, one pass each.
#pragma once

#include <cstdint>
#include <optional>

#include "library/builtin_tables.h"
#include "library/byte_source.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"
#include "library/creature_reader.h"
#include "library/creature_template.h"

namespace bestiaron {

// The names and record positions of the first 99 creatures of `source`.
// Throws CreatureFileError.
CreatureIndex scanCreatureHeaders(const ByteSource& source);

// The same scan for `check`: it reads on past the 99th creature to the end
// of the bytes, shows every block to `watcher`, and finds the line of the
// first name line after the 99th creature (0 when there is none).
struct WholeFileScan {
  CreatureIndex index;
  std::uint32_t extraNameLine = 0;
};
WholeFileScan scanWholeCreatureFile(const ByteSource& source, ByteWatcher& watcher);

// Reads creature `chosenCreature` (1-based) of `index`, the scan of
// `source`, into `out`. The tables are needed to check the body type
// against its table. Throws CreatureFileError; `out` may then be half
// written and must not be used.
void loadCreatureTemplate(const ByteSource& source, const CreatureIndex& index, int chosenCreature,
                          const BuiltInTables& tables, CreatureTemplate& out);

// Where a loaded record ends: the byte (from 0) and the line after its last
// description line.
struct RecordEnd {
  std::uint64_t offset = 0;
  std::uint32_t line = 0;
};

// The same load for `check`: every value read, key lines included, is shown
// to `watcher` (also those before a failure), and `end` is set once the
// record has loaded. A damaged record is returned, not thrown, since a file
// may hold many; a source that cannot be opened is still thrown.
std::optional<CreatureFileError> loadCreatureTemplate(
    const ByteSource& source, const CreatureIndex& index, int chosenCreature,
    const BuiltInTables& tables, CreatureTemplate& out, ValueWatcher& watcher, RecordEnd& end);

}  // namespace bestiaron
