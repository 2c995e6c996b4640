// Golden files: expected test output kept under tests/golden/<name>.txt.
// Run the tests with BESTIARON_UPDATE_GOLDEN=1 to write (or rewrite) them
// from the current output, then review the change in git.
#pragma once

#include <source_location>
#include <string_view>

namespace bestiaron::test_support {

// Fails the calling test (at the caller's line) when `text` differs from the
// golden file `name`, or when the file is missing; with
// BESTIARON_UPDATE_GOLDEN=1 it writes the file instead. `name` may contain
// "/" to group files in folders.
void expectGolden(std::string_view name, std::string_view text,
                  std::source_location where = std::source_location::current());

}  // namespace bestiaron::test_support
