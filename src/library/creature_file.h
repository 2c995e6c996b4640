// Reading creature files: the header scan and the loader of one record.
// Both open the file read-only, use it and close it within the one call.
#pragma once

#include <cstdint>
#include <filesystem>

#include "library/builtin_tables.h"
#include "library/creature_file_error.h"
#include "library/creature_list.h"
#include "library/creature_template.h"

namespace bestiaron {

// "ZX_" + the last decimal digit of the category + ".ZXM", inside dataDir.
std::filesystem::path creatureFilePath(const std::filesystem::path& dataDir, int category);

// Reads the whole file of the category and fills the list with the names and
// record positions of its first 99 creatures. Throws CreatureFileError.
void scanCreatureHeaders(CreatureList& list, int category, const std::filesystem::path& dataDir);

// The same scan of a file named directly (the `check` command). With
// `extraNameLine`, the scan reads on after the 99th creature to the next
// "nam:" line and stores its line number there (0 when there is none).
void scanCreatureFile(CreatureList& list, const std::filesystem::path& file,
                      std::uint32_t* extraNameLine = nullptr);

// Reads creature `chosenCreature` (1-based) of the list's file into `out`.
// The tables are needed to check the body type against its table.
// Throws CreatureFileError; `out` may then be half written and must not be used.
void loadCreatureTemplate(const CreatureList& list, int chosenCreature, const BuiltInTables& tables,
                          CreatureTemplate& out);

}  // namespace bestiaron
