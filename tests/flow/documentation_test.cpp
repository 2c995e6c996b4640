// What the documentation says of the program agrees with the program: the
// exit statuses read the same in each command's --help, the man page and
// the README; the man page's DESCRIPTION and the quick reference name every
// command; the README's glossary has the sheet's terms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/creature_fixture.h"
#include "support/files.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::readFile;
using testing::runBestiaron;

std::string sourceFile(const char* path) {
  return readFile(std::filesystem::path(BESTIARON_SOURCE_DIR) / path);
}

// The words of a text with every run of blanks and line ends as one blank.
std::string words(const std::string& text) {
  std::istringstream in(text);
  std::string out, word;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The commands the program's --help lists.
std::vector<std::string> commands() {
  const std::string help = runBestiaron({"--help"}).out;
  std::vector<std::string> out;
  std::istringstream in(help.substr(help.find("Subcommands:\n")));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && !line.empty())
    if (line.size() > 2 && line[2] != ' ') out.push_back(line.substr(2, line.find(' ', 2) - 2));
  return out;
}

// The man page's source with "\-" as the hyphen it prints.
std::string manSource() {
  std::string text = sourceFile("man/bestiaron.1.in");
  for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
    text.erase(at, 1);
  return text;
}

// The lines of a man page section, from its heading to the next .SH.
std::string manSection(const std::string& man, const std::string& heading) {
  const std::size_t from = man.find(heading + "\n");
  if (from == std::string::npos) return {};
  const std::size_t to = man.find("\n.SH ", from + 1);
  return man.substr(from, to - from);
}

TEST(Documentation, ExitStatusesReadTheSameInHelpManPageAndReadme) {
  const std::string man = manSection(manSource(), ".SH EXIT STATUS");
  const std::string readme = sourceFile("README.md");
  std::vector<std::string> all = commands();
  ASSERT_GE(all.size(), 9u);
  all.insert(all.begin(), "bestiaron");
  for (const std::string& c : all) {
    const std::string help = runBestiaron(c == "bestiaron" ? std::vector<std::string>{"--help"}
                                                           : std::vector<std::string>{c, "--help"})
                                 .out;
    const std::size_t at = help.find("Exit status: ");
    ASSERT_NE(at, std::string::npos) << c;
    const std::string said = words(help.substr(at + 13));
    // The man page's entry: ".TP", ".B COMMAND", then its lines.
    const std::string tag = ".TP\n.B " + c + "\n";
    const std::size_t entry = man.find(tag);
    ASSERT_NE(entry, std::string::npos) << "man: no exit status of " << c;
    const std::size_t text = entry + tag.size();
    std::size_t end = man.find("\n.", text);
    if (end == std::string::npos) end = man.size();
    EXPECT_EQ(words(man.substr(text, end - text)), said) << "man page, " << c;
    EXPECT_THAT(readme, HasSubstr("| `" + c + "` | " + said + " |")) << "README, " << c;
  }
}

TEST(Documentation, TheManPageDescriptionAndTheQuickReferenceNameEveryCommand) {
  const std::string description = manSection(manSource(), ".SH DESCRIPTION");
  const std::string quick = sourceFile("docs/quick-reference.md");
  for (const std::string& c : commands()) {
    EXPECT_THAT(description, HasSubstr(".B " + c + "\n")) << c;
    EXPECT_THAT(quick, HasSubstr("| `" + c + " ")) << c;
  }
  // One screen: the keys and the commands fit a terminal of 50 lines.
  EXPECT_LE(std::count(quick.begin(), quick.end(), '\n'), 50);
  EXPECT_THAT(sourceFile("README.md"), HasSubstr("](docs/quick-reference.md)"));
}

TEST(Documentation, TheReadmeGlossaryHasTheSheetsTerms) {
  const std::string readme = sourceFile("README.md");
  const std::size_t from = readme.find("### Reading the sheet: a glossary\n");
  ASSERT_NE(from, std::string::npos);
  const std::string glossary = readme.substr(from, readme.find("\n## ", from) - from);
  for (const char* term : {"ap/hp", "SR", "a%", "p%", "DB", "ＭＰ", "ＦＰ", "混沌の諸相", "移動１",
                           "移動２", "](docs/creatures.md)"})
    EXPECT_THAT(glossary, HasSubstr(term)) << term;
  // The skill categories that surprise are the game's rule, with where to
  // look them up.
  EXPECT_THAT(glossary, HasSubstr("the game's rule"));
  EXPECT_THAT(glossary, HasSubstr("聞き耳 (listen) and\n視力 (sight) take 操作"));
  EXPECT_THAT(glossary, HasSubstr("no skill takes 隠密"));
  EXPECT_THAT(glossary, HasSubstr("`bestiaron tables\nskills`"));
}

}  // namespace
}  // namespace bestiaron
