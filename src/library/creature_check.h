// The findings of `check` on one creature file: every record that does not
// load, and what a file written in a modern editor most often gets wrong.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/builtin_tables.h"
#include "library/byte_source.h"
#include "library/creature_index.h"
#include "library/creature_template.h"

namespace bestiaron {

struct CheckFinding {
  std::string file;
  std::uint32_t line = 0;  // 1-based, 0 for the whole file
  std::string message;     // the system's message, or "warning: ..." (Shift-JIS)
  std::string creature;    // Shift-JIS, may be empty
  std::string detail;      // English, may quote the file's bytes
};

// Told of every record that loads, as it loads: its index, its number in
// it (from 1) and its template, valid for the call.
using LoadedRecord =
    std::function<void(const CreatureIndex& index, int creature, const CreatureTemplate& tmpl)>;

// Scans the file and loads each of its records, in file order. File-wide
// warnings (UTF-8 instead of Shift-JIS, LF-only line ends, no creature,
// more than 99 creatures) come first. Empty when the file is clean.
std::vector<CheckFinding> checkCreatureFile(const ByteSource& source, const BuiltInTables& tables,
                                            const LoadedRecord& loaded = {});

}  // namespace bestiaron
