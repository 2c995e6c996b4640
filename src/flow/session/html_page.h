// The printable page as the program writes it: what the page says besides
// the reports (the program, the category names, the command that writes the
// page again), and the page of one individual that print/save writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "flow/session/saved_sheet.h"
#include "report/model/kind_report.h"
#include "report/render/html_renderer.h"
#include "ui/screens/creature_sheet.h"

namespace bestiaron {

// For a page of the roll of `groups` from `seed` after `skip` values, read
// from the creature files in `dataDir`.
HtmlPageContext htmlPageContext(std::span<const EncounterGroup> groups,
                                const std::filesystem::path& dataDir, std::uint32_t seed,
                                std::uint64_t skip);

// The page of one individual, byte for byte what its roll-again command
// (rollAgainCommand with `--format html`) writes: one card, numbered 1.
std::string individualPage(const SheetData& sheet, const SheetOrigin& origin);

}  // namespace bestiaron
