// Golden files: compare with tests/golden/<name>.txt, or rewrite it.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bestiaron::test_support {

namespace {

namespace fs = std::filesystem;

// Compares a test's text byte for byte with a stored file and reports the first line that differs.
// expectGolden asks updating first: if the variable is exactly "1", it writes the file and returns
// without comparing. Otherwise it reads the file, and firstDifference is called only once the
// texts are known to differ. Failures are non-fatal, so the test goes on after them.
bool updating() {
  const char* v = std::getenv("BESTIARON_UPDATE_GOLDEN");
  return v != nullptr && std::string_view(v) == "1";
}

// getline drops the line breaks, and a final one adds no empty line: "a\nb\n" and "a\nb" both give
// a and b.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in{std::string(text)};
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// Where the two first part ways, with both lines, so a failure can be read
// without opening the file.
std::string firstDifference(std::string_view expected, std::string_view actual) {
  const auto e = lines(expected);
  const auto a = lines(actual);
  for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
    const std::string* el = i < e.size() ? &e[i] : nullptr;
    const std::string* al = i < a.size() ? &a[i] : nullptr;
    if (el && al && *el == *al) continue;
    return "first difference at line " + std::to_string(i + 1) +
           ":\n  expected: " + (el ? "\"" + *el + "\"" : "(no line)") +
           "\n  actual:   " + (al ? "\"" + *al + "\"" : "(no line)") + "\n";
  }
  return "the texts differ only in their final line break\n";
}

}  // namespace

void expectGolden(std::string_view name, std::string_view text, std::source_location where) {
  const fs::path path = fs::path(BESTIARON_TEST_DIR) / "golden" / (std::string(name) + ".txt");
  if (updating()) {
    // ofstream does not create folders, and name may hold new ones.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) ADD_FAILURE_AT(where.file_name(), where.line()) << "cannot write " << path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE_AT(where.file_name(), where.line())
        << "golden file " << path << " is missing; create it with\n"
        << "  BESTIARON_UPDATE_GOLDEN=1 make test\n"
        << "and review it before committing.";
    return;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string expected = buffer.str();
  if (expected == text) return;
  ADD_FAILURE_AT(where.file_name(), where.line())
      << "output differs from golden file " << path << "\n"
      << firstDifference(expected, text)
      << "If the new output is right, rerun with BESTIARON_UPDATE_GOLDEN=1 and review the diff.\n"
      << "Actual output:\n"
      << text;
}

}  // namespace bestiaron::test_support
