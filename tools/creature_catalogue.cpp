// Writes docs/creatures.md, the catalogue of the bundled creatures, from the
// creature files themselves: per category a table of ID, name, body type and
// the first sentence of the description. `make catalogue` runs it on data/;
// a test says when the committed catalogue is no longer what it writes.
//
//   creature_catalogue DATA_DIR OUTPUT
#include <fstream>
#include <iostream>
#include <string>

#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_file_error.h"
#include "library/creature_template.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "ui/screens/category_menu.h"

namespace {

using namespace bestiaron;

// The description's first sentence, up to and with its "。", in UTF-8; the
// whole first line when no line ends one. Blanks that pad the lines go.
std::string gist(const CreatureTemplate& t) {
  std::string text;
  for (int i = 0; i < loopCount(t.noteCount); ++i) {
    std::string line = sjis::toUtf8(t.noteLine[static_cast<std::size_t>(i)]);
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    text += line;
    const std::size_t stop = text.find("。");
    if (stop != std::string::npos) return text.substr(0, stop + std::string("。").size());
  }
  return text;
}

// A text as a Markdown table cell.
std::string cell(std::string text) {
  for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2))
    text.replace(at, 1, "\\|");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: creature_catalogue DATA_DIR OUTPUT\n";
    return 2;
  }
  const std::filesystem::path data = argv[1];
  const BuiltInTables tables = loadBuiltInTables();
  std::string out =
      "# The bundled creatures\n\n"
      "Every creature of the bundled files, by category: its ID (`bestiaron roll CATEGORY ID`),\n"
      "its name, its body type (the hit locations, as `bestiaron tables bodies` lists them) and\n"
      "the first sentence of its description. This page is generated from `data/` by\n"
      "`make catalogue`; do not edit it by hand.\n";
  try {
    for (int category = 1; category <= 3; ++category) {
      const CreatureFileBytes file(creatureFilePath(data, category));
      const CreatureIndex index = scanCreatureHeaders(file);
      out += "\n## " + std::to_string(category) + " " + sjis::toUtf8(categoryMenuText(category)) +
             " (`ZX_" + std::to_string(category) + ".ZXM`, " + std::to_string(index.count()) +
             " creatures)\n\n";
      out += "| ID | name | body | what it is |\n|---:|---|---:|---|\n";
      CreatureTemplate t;
      for (int id = 1; id <= index.count(); ++id) {
        loadCreatureTemplate(file, index, id, tables, t);
        out += "| " + std::to_string(category) + ":" + std::to_string(id) + " | " +
               cell(sjis::toUtf8(index.creatureName(id))) + " | " +
               std::to_string(static_cast<int>(t.bodyType)) + " | " + cell(gist(t)) + " |\n";
      }
    }
  } catch (const CreatureFileError& e) {
    std::cerr << "creature_catalogue: " << e.file() << ": " << sjis::toUtf8(e.detail()) << '\n';
    return 1;
  }
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out;
  file.close();
  if (!file) {
    std::cerr << "creature_catalogue: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
