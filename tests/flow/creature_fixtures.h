// Small creature files made for the flow tests, written into a temporary
// folder: Shift-JIS, CR LF line ends, records in the loader's format.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/creature_fixture.h"
#include "text/codec.h"

namespace bestiaron::testing {

struct FixtureCreature {
  std::string name;                // UTF-8
  std::vector<std::string> notes;  // UTF-8 description lines
  std::string abiKey = "abi:";     // a damaged record spells it otherwise
};

// One record, UTF-8 with CR LF line ends: a two-legged body (table 1, seven
// locations), two weapons, three skills.
inline std::string creatureRecordUtf8(const FixtureCreature& c) {
  std::string r;
  auto line = [&r](const std::string& text) { r += text + "\r\n"; };
  line("nam:");
  line(c.name);
  line(c.abiKey);
  line("3,6,0,1");
  line("2,6,6,1");
  line("2,6,6,1");
  line("3,6,0,1");
  line("3,6,0,1");
  line("3,6,0,1");
  line("3,6,0,1");
  line("mov:");
  line("3,0");
  line("typ:");
  line("1,0");
  line("ap1:");
  line("7");
  line("ap2:");
  line("1,1,2,2,1,1,1");
  line("arm:");
  line("2");
  line("ar2:");
  line("噛みつき,1D6,40,25,0,2");
  line("爪,1D4,30,-1,0,3");
  line("skl:");
  line("3");
  line("sk%:");
  line("3,20");
  line("13,35");
  line("31,10");
  line("dat:");
  line(std::to_string(c.notes.size()));
  for (const auto& n : c.notes) line(n);
  return r;
}

inline void writeCreatureFile(const std::filesystem::path& file,
                              const std::vector<FixtureCreature>& creatures,
                              const std::string& preambleUtf8 = "") {
  std::string utf8 = preambleUtf8;
  for (const auto& c : creatures) utf8 += creatureRecordUtf8(c) + "\r\n";
  std::ofstream out(file, std::ios::binary);
  out << sjis::lit(utf8);
}

// Fifteen creatures: three pages of the list. Creature 1 has a seven-line
// description, creature 9 a name of 72 bytes (cut in the list), creature 12
// a name with an odd number of bytes.
inline std::vector<FixtureCreature> fifteenCreatures() {
  std::vector<FixtureCreature> cs;
  const char* names[15] = {
      "試験用の灰色狼",
      "沼地の大蛙",
      "洞窟の白蝙蝠",
      "丘陵の岩蜥蜴",
      "森の小鬼",
      "霧の鷺",
      "古井戸の水蛇",
      "砂漠の鉄甲虫",
      "北の果ての氷河に棲むとても長い名前を持った雪白の大熊の長老の末の孫娘の友",
      "灯台の海鳥",
      "墓所の骨犬",
      "Ｘ型の泥人形A",
      "塔の石像鬼",
      "雲の上の翼獅子",
      "最後の十五番目",
  };
  for (int i = 0; i < 15; ++i) cs.push_back({names[i], {"短い解説。"}, "abi:"});
  cs[0].notes = {"一行目：灰色の毛並みの狼。", "二行目：群れで狩りをする。",
                 "三行目：夜に遠吠えをする。", "四行目：火を恐れる。",
                 "五行目：子を大切に育てる。", "六行目：二頁目の始まり。",
                 "七行目：最後の行。"};
  return cs;
}

}  // namespace bestiaron::testing
