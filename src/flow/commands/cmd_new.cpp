// The `new` command: the UTF-8 source of a creature to fill in, which
// `encode` turns into a file that loads and checks clean as it is. The
// notes stand before "nam:", where lines are no values: inside a record
// every line is read as values.
#include <ostream>
#include <sstream>
#include <string>

#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "library/builtin_tables.h"
#include "library/damage_text.h"
#include "text/codec.h"

namespace bestiaron {

namespace {

// A Shift-JIS name of the tables without the blanks that pad it to its field.
std::string plainName(const std::string& sjisName) {
  std::string name = sjis::toUtf8(sjisName);
  // Removes every blank, also one inside a name, so that each name stays one word in a list
  // separated by spaces. The full-width blank takes several bytes in UTF-8, hence the erase by the
  // length of the string.
  for (const char* blank : {" ", "　"})
    for (std::size_t at = name.find(blank); at != std::string::npos; at = name.find(blank))
      name.erase(at, std::string(blank).size());
  return name;
}

}  // namespace

// The body number is used as an index into the tables unchecked here, so the caller must pass one
// that they hold. The row count read from it drives the notes, the ap1 value and the number of ap2
// values, which keeps the three in agreement.
std::string newCreatureSource(int body) {
  const BuiltInTables tables = loadBuiltInTables();
  const int rows = tables.rowCount(body);
  const auto& table = tables.hitLocation[static_cast<std::size_t>(body)];
  std::string locations;
  // Locations are counted from 1; the entry at 0 is not listed.
  for (int r = 1; r <= rows; ++r)
    locations += (r == 1 ? "" : " ") + plainName(table[static_cast<std::size_t>(r)].name);
  std::string effects;
  for (std::string_view w : damageEffectWords()) effects += " " + std::string(w);
  // Gives number and name as the notes quote them. The skills quoted, 3, 29 and 33, are the ones
  // the sample lists under "sk%:", so change both together.
  const auto skill = [&](int n) {
    return std::to_string(n) + " " + plainName(tables.skillName[static_cast<std::size_t>(n)]);
  };

  std::ostringstream s;
  s << "# bestiaron new --body " << body
    << " の原稿。値を書き換えてから、クリーチャーファイルにする:\n"
    << "#   bestiaron encode この原稿.txt ZX_1.ZXM\n"
    << "# このままでも読み込めるファイルになる。注釈（# の行）は nam: より前か、\n"
    << "# レコードの最後の行のあとに空行をはさんで書く。レコードの中の行はすべて値と\n"
    << "# して読まれる。キー行（nam: など）はその行にそれだけを書き、値は次の行から。\n"
    << "# 値はコンマで区切る。同じ行に並べても、行を分けてもよい。\n"
    << "#\n"
    << "# nam: 名前（一覧とシートには62バイトまで出る。全角1文字は2バイト）\n"
    << "# abi: STR CON SIZ INT POW DEX APP の順に、一行に「ダイス数,面数,加算値,倍率」。\n"
    << "#      能力値は 倍率×（ダイス＋加算値）: 3,6,0,1 は 3D6、2,6,6,1 は 2D6+6\n"
    << "# mov: 移動１,移動２（各3バイトまで。移動２は泳ぎか飛行で、なければ 0）\n"
    << "# typ: 身体の表の番号（1から27、bestiaron tables bodies）,0\n"
    << "# ap1: 部位の数。身体 " << body << " は " << rows << " 部位\n"
    << "# ap2: 部位ごとの装甲を、この順に: " << locations << "\n"
    << "# arm: 武器の数（0から7）\n"
    << "# ar2: 武器ごとに一行、名前,ダメージ,攻撃%,受け%,装甲,SR項\n"
    << "#      名前は10バイト、ダメージは7バイトまで出る。-1 は「なし」。SR項の -1 は\n"
    << "#      DEX の SR、-2 は SR10、-3 は SR0、ほかの値は SR に足す。\n"
    << "#      ダメージは 1d6+1 のようなダイス、\"1d6,毒\" のようなダイスと効果（コンマ\n"
    << "#      を含むので引用符で囲む）、捕獲 のような効果だけ、または - 。\n"
    << "#      効果:" << effects << "\n"
    << "# skl: 技能の数（0から10）\n"
    << "# sk%: 技能ごとに一行、技能番号,%（番号は bestiaron tables skills、たとえば\n"
    << "#      " << skill(3) << "、" << skill(29) << "、" << skill(33)
    << "）。シートでは技能の分類の修正が足される。\n"
    << "# dat: 解説の行数（0から25）と、その数の行（一行72バイトまで）\n"
    << "\n"
    << "nam:\n"
    << "新しいクリーチャー\n"
    << "abi:\n"
    << "3,6,0,1\n"
    << "3,6,0,1\n"
    << "2,6,6,1\n"
    << "2,6,6,1\n"
    << "3,6,0,1\n"
    << "3,6,0,1\n"
    << "3,6,0,1\n"
    << "mov:\n"
    << "3,0\n"
    << "typ:\n"
    << body << ",0\n"
    << "ap1:\n"
    << rows << "\n"
    << "ap2:\n";
  // One armour point for each location, as many values as ap1 announces: with 7 rows the line is
  // 1,1,1,1,1,1,1.
  for (int r = 1; r <= rows; ++r) s << (r == 1 ? "" : ",") << 1;
  // Each count must match the lines after it: 2 weapons, 3 skills, 2 lines of text. The weapons
  // show both kinds of damage: the first has dice, attack 30, parry 25, armour 10 and 1 added to
  // the SR; the second has only an effect, with -1 for no parry, no armour and the SR of DEX.
  s << "\n"
    << "arm:\n"
    << "2\n"
    << "ar2:\n"
    << "棍棒,1d6,30,25,10,1\n"
    << "組みつき,捕獲,25,-1,-1,-1\n"
    << "skl:\n"
    << "3\n"
    << "sk%:\n"
    << "3,20\n"
    << "29,25\n"
    << "33,15\n"
    << "dat:\n"
    << "2\n"
    << "何者か、どこで出会うか、どう振る舞い、どう戦うかを書く。\n"
    << "二行目。行を足したら dat: の数も変える。\n";
  return s.str();
}

int runNew(const NewOptions& options, std::ostream& out) {
  // The source is complete as a string before anything is written, so a failure here can only come
  // from the output.
  if (!writeReport(out, newCreatureSource(options.body))) return kExitBadFile;
  return kExitOk;
}

}  // namespace bestiaron
