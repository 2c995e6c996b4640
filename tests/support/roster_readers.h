// Readers of the test's own for what the rosters write, so that the outputs
// are read back by code that shares nothing with the program's: a CSV reader
// after RFC 4180, a parser of GitHub-flavoured Markdown tables, and the
// display width of a line in a terminal.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace bestiaron::testing {

// The records of `text`, each a list of fields. Fields may be quoted, with
// "" for a quote inside; rows end with CR LF. Fails the test on anything else.
std::vector<std::vector<std::string>> readCsv(const std::string& text);

struct MarkdownTable {
  std::string heading;  // the text of the "### " line before it, unescaped
  std::vector<std::string> header;
  std::vector<std::string> alignment;  // the delimiter row's cells
  std::vector<std::vector<std::string>> rows;
};

// Every table of `text`: its header, delimiter row and rows, cells split at
// the pipes not escaped, trimmed and with their backslash escapes removed.
std::vector<MarkdownTable> readMarkdownTables(const std::string& text);

// Columns a terminal gives `utf8Line`: glibc's wcwidth in a UTF-8 locale,
// with each character of East Asian ambiguous width taken as
// `ambiguousWidth` (1 as most terminals draw them, 2 as CJK ones do).
int terminalWidth(std::string_view utf8Line, int ambiguousWidth);

// Where each blank-separated word of `utf8Line` starts and ends, in the
// columns terminalWidth counts.
struct Word {
  std::string text;
  int start = 0;
  int end = 0;
};
std::vector<Word> wordsOf(std::string_view utf8Line, int ambiguousWidth);

// A JSON line of `roll` with its members under the names of the CSV columns
// (location1Name, weapon2Attack, chaosBonusArmour, ...), every value as the
// CSV writes it: numbers as JSON writes them, null as "".
std::map<std::string, std::string> csvValuesOf(const nlohmann::ordered_json& line);

}  // namespace bestiaron::testing
