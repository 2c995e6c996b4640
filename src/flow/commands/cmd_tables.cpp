// The `tables` command: the built-in tables a creature file's author needs,
// as text that fits 80 columns or as JSON. Everything comes from the typed
// tables (body types, skills, chaos features) and from the rule functions
// themselves (flow/rule_tables.h); nothing here repeats a table.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "chaos/chaos_table.h"
#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/rule_tables.h"
#include "library/builtin_tables.h"
#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {

namespace {

// Text is built in Shift-JIS, where a byte is a column (a full-width
// character two), and turned into UTF-8 once.
constexpr std::size_t kWidth = 80;

// The width counts bytes of Shift-JIS text. UTF-8 passed here would misalign the columns, as its
// full-width characters usually take three bytes for two columns.
std::string padded(std::string_view sjisText, std::size_t width) {
  std::string out;
  sjis::appendPadded(out, sjisText, width);
  return out;
}

// A number wider than the field is kept whole; the comparison also stops the unsigned subtraction
// from wrapping round. With width 4, 7 becomes three blanks and "7", while 12345 stays as it is.
std::string rightAligned(int n, std::size_t width) {
  std::string text = std::to_string(n);
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A negative `to` marks a step without an upper end. So 29 with -1 gives "29 and more", 5 with 5
// gives "5", and 1 with 9 gives "1-9".
std::string stepRange(const RuleStep& s) {
  if (s.to < 0) return std::to_string(s.from) + " and more";
  return s.from == s.to ? std::to_string(s.from)
                        : std::to_string(s.from) + "-" + std::to_string(s.to);
}

// Words in lines of at most kWidth columns; lines after the first are
// indented by `indent`. A word is never broken, so a list item ("29 and
// more: 10") can be one word.
void appendWords(std::string& out, const std::vector<std::string>& words, std::size_t indent) {
  std::string line;
  for (const std::string& word : words) {
    // The 1 is the blank before the word. A line of 70 columns still takes a word of 9 (70 + 1 + 9
    // = 80), but a word of 10 makes 81 and starts a new line.
    if (!line.empty() && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = std::string(indent, ' ');
    }
    // No separator is added after a blank, so the first word of an indented line stands right at
    // the indent.
    line += (line.empty() || line.back() == ' ' ? "" : " ") + word;
  }
  out += line + "\n";
}

// Splits at blanks only. The test on `end` drops the empty pieces that leading or doubled blanks
// would make, so appendWords never gets an empty word from here.
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Prose (ASCII words, names without blanks).
void appendParagraph(std::string& out, const std::string& text) {
  appendWords(out, wordsOf(text), 0);
}

// `lead`, the items separated by commas, then `tail`.
void appendList(std::string& out, const std::string& lead, const std::vector<std::string>& items,
                const std::string& tail) {
  std::vector<std::string> words = wordsOf(lead);
  // The comma is glued to its item and both travel as one word, so a line can never begin with a
  // comma. The last item gets none, since the tail decides what follows it.
  for (std::size_t i = 0; i < items.size(); ++i)
    words.push_back(items[i] + (i + 1 < items.size() ? "," : ""));
  const std::vector<std::string> after = wordsOf(tail);
  // A tail that opens with a comma, full stop or semicolon is joined to the last word before it,
  // again to keep punctuation off the start of a line. Items "a" and "b" with the tail "." give
  // the words "a," and "b."; a tail that opens with "(" stays a word of its own.
  if (!after.empty() &&
      std::string_view(",.;").find(after.front().front()) != std::string_view::npos) {
    words.back() += after.front();
    words.insert(words.end(), after.begin() + 1, after.end());
  } else {
    words.insert(words.end(), after.begin(), after.end());
  }
  appendWords(out, words, 2);
}

// The scale is written only when it changes the result: 2 dice of 10 sides give "2D10", and with a
// scale of 5 "2D10x5".
std::string diceText(const ChaosDice& d) {
  std::string text = std::to_string(d.count) + "D" + std::to_string(d.sides);
  if (d.scale != 1) text += "x" + std::to_string(d.scale);
  return text;
}

// A chaos row's text with each rolled number shown as its dice, "[2D10]".
std::string chaosText(const ChaosRow& row) {
  // A row's text is three pieces with up to two rolled numbers between them: piece 0, slot 0,
  // piece 1, slot 1, piece 2. A slot with a negative roll index adds nothing, so its two
  // neighbouring pieces simply join. The result is UTF-8: the JSON takes it directly, and the text
  // report must pass it through sjis::lit first.
  std::string text = row.piece[0];
  for (int k = 0; k < 2; ++k) {
    const ChaosSlot& slot = row.slot[static_cast<std::size_t>(k)];
    if (slot.roll >= 0) text += "[" + diceText(row.dice[static_cast<std::size_t>(slot.roll)]) + "]";
    text += row.piece[static_cast<std::size_t>(k + 1)];
  }
  return text;  // UTF-8
}

// Index 0 means armour, which shifts the characteristics up by one: index 1 is the first entry of
// kCharacteristicNames.
std::string bonusTarget(const ChaosRow& row) {
  return row.bonusIndex == 0 ? "armour"
                             : kCharacteristicNames[static_cast<std::size_t>(row.bonusIndex - 1)];
}

// A row that rolls shows its first dice as the amount; fixedBonus counts only when the row has no
// rolls.
std::string bonusAmount(const ChaosRow& row) {
  return row.rollCount > 0 ? diceText(row.dice[0]) : std::to_string(row.fixedBonus);
}

std::string names(const std::vector<int>& characteristics) {
  std::string text;
  for (int k : characteristics)
    text +=
        (text.empty() ? "" : ", ") + std::string(kCharacteristicNames[static_cast<std::size_t>(k)]);
  return text;
}

// --- text -------------------------------------------------------------------

void bodyBlock(const BuiltInTables& tables, int body, std::vector<std::string>& lines) {
  // Fills `lines` rather than the report, so that bodiesText can set two blocks side by side. Rows
  // count from 1, and the number is both the printed one and the index into the table.
  const int rows = tables.rowCount(body);
  lines.push_back("Body type " + std::to_string(body) + ": " + std::to_string(rows) + " locations");
  lines.push_back("   # location  melee missile share");
  for (int r = 1; r <= rows; ++r) {
    const HitLocationRow& row =
        tables.hitLocation[static_cast<std::size_t>(body)][static_cast<std::size_t>(r)];
    // The field widths follow the heading above: 4 for the number, a blank, 9 for the name and a
    // blank put "melee" at column 15, 6 more put "missile" at 21, and 8 more put "share" at 29,
    // counted from 0.
    lines.push_back(rightAligned(r, 4) + " " + padded(row.name, 9) + " " + padded(row.melee, 6) +
                    padded(row.missile, 8) + row.shareClass);
  }
}

void bodiesText(const BuiltInTables& tables, const RuleTables& rules, std::string& out) {
  appendParagraph(out,
                  "BODY TYPES. \"typ:\" names the body's hit-location table; \"ap1:\" gives its "
                  "number of locations and \"ap2:\" one armour value for each, in the table's "
                  "order. A d20 roll hits the location whose melee or missile range holds it. A "
                  "location's hit points by its HP-share class, for a creature of 10, 15 and 20 "
                  "hit points:");
  std::vector<std::string> classes;
  for (int c = 1; c <= 4; ++c) {
    // The three numbers are the class's hit points for creatures of 10, 15 and 20, in the order
    // the paragraph above names them.
    const auto& hp = rules.shareExample[static_cast<std::size_t>(c)];
    classes.push_back("class " + std::to_string(c) + ": " + std::to_string(hp[0]) + "/" +
                      std::to_string(hp[1]) + "/" + std::to_string(hp[2]));
  }
  appendList(out, "", classes, ".");
  // Two tables side by side.
  constexpr std::size_t kBlock = 40;
  // Takes the body types in pairs, 1 with 2, 3 with 4 and so on. If their number is odd, the last
  // one finds no partner and prints alone on the left.
  for (int body = 1; body <= kBodyTypes; body += 2) {
    std::vector<std::string> left, right;
    bodyBlock(tables, body, left);
    if (body + 1 <= kBodyTypes) bodyBlock(tables, body + 1, right);
    out += "\n";
    // Runs to the longer of the two blocks. Where the left one has ended, an empty string is
    // padded to kBlock so the right one keeps its column; where the right one has ended, the left
    // line is not padded and gets no trailing blanks.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
      std::string line = i < left.size() ? left[i] : "";
      if (i < right.size()) line = padded(line, kBlock) + right[i];
      out += line + "\n";
    }
  }
}

// "-1 (the DEX strike rank), -2 (strike rank 10) and -3 (strike rank 0)".
std::string strikeRankSentinels(const RuleTables& rules) {
  std::string text;
  for (std::size_t k = 0; k < rules.strikeRankSentinels.size(); ++k) {
    // The last term is joined by "and", earlier ones by a comma. With three terms, k = 1 tests 2 <
    // 3 and gives ", ", and k = 2 tests 3 < 3 and gives " and ".
    if (k > 0) text += k + 1 < rules.strikeRankSentinels.size() ? ", " : " and ";
    const auto& [term, meaning] = rules.strikeRankSentinels[k];
    text += std::to_string(term) + " (" + meaning + ")";
  }
  return text;
}

void skillsText(const BuiltInTables& tables, const RuleTables& rules, std::string& out) {
  appendParagraph(out,
                  "SKILLS. \"sk%:\" gives a skill's number and the creature's own percentage; "
                  "the sheet adds the modifier of the skill's category.");
  constexpr int kColumns = 3;
  // Division rounded up, so that the last column may be short but no skill is left over. Fifty
  // skills, for example, would need (50 + 2) / 3 = 17 rows.
  constexpr int kRows = (kSkills + kColumns - 1) / kColumns;
  std::string head;
  for (int c = 0; c < kColumns; ++c)
    head += padded("  no. skill     category", c + 1 < kColumns ? 26 : 24);
  out += head + "\n";
  for (int r = 1; r <= kRows; ++r) {
    std::string line;
    for (int c = 0; c < kColumns; ++c) {
      // Numbers run down the columns, not across: with 17 rows the first line would hold 1, 18 and
      // 35. Once a number passes kSkills the columns to its right would too, hence the break.
      const int n = r + c * kRows;
      if (n > kSkills) break;
      const int category = rules.skillCategory[static_cast<std::size_t>(n)];
      const std::string cell =
          rightAligned(n, 4) + "  " + padded(tables.skillName[static_cast<std::size_t>(n)], 10) +
          (category == 0 ? std::string("none")
                         : tables.skillCategoryName[static_cast<std::size_t>(category)]);
      // The last column is not padded. A row that ends early still carries the padding of its
      // previous cell, which the loop below strips.
      line += c + 1 < kColumns ? padded(cell, 26) : cell;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }

  out += "\n";
  appendParagraph(out,
                  "CATEGORY MODIFIERS. Each is a sum of characteristics' influences: the primary "
                  "influence of a value is value - 10; the secondary one is INT(value / 2 - "
                  "4.5), at most 10; a subtracted characteristic takes its primary influence "
                  "away.");
  // Category 0 is the mark for "no category" in the skill list, so the numbered rules start at 1.
  // The primary list is printed for each category, the other two only when they hold something.
  for (int c = 1; c <= kSkillCategories; ++c) {
    const CategoryRule& rule = rules.category[static_cast<std::size_t>(c)];
    std::string line = rightAligned(c, 3) + " " +
                       tables.skillCategoryName[static_cast<std::size_t>(c)] + "  primary " +
                       names(rule.primary);
    if (!rule.secondary.empty()) line += "; secondary " + names(rule.secondary);
    if (!rule.subtracted.empty()) line += "; subtracted " + names(rule.subtracted);
    out += line + "\n";
  }
  std::vector<std::string> influence;
  for (const RuleStep& s : rules.secondaryInfluence)
    influence.push_back(stepRange(s) + ": " + s.result);
  appendList(out, "Secondary influence:", influence, ".");
  appendParagraph(
      out, "A weapon line's attack % takes the modifier of " +
               tables.skillCategoryName[static_cast<std::size_t>(rules.attackCategory)] +
               ", its parry % that of " +
               tables.skillCategoryName[static_cast<std::size_t>(rules.parryCategory)] + ".");

  out += "\n";
  std::vector<std::string> bonus;
  for (const RuleStep& s : rules.damageBonus) bonus.push_back(stepRange(s) + ": " + s.result);
  // The tail opens with a comma, so appendList attaches it to the last step. The lower bound in
  // the sentence is read from the first step, which relies on the steps being in ascending order
  // and the list not being empty.
  appendList(out, "DAMAGE BONUS by STR + SIZ:", bonus,
             ", and one d6 more for each further " + std::to_string(rules.damageBonusRepeat) +
                 "; none below " + std::to_string(rules.damageBonus.front().from) +
                 " or between two steps (such as 12.5).");
  std::vector<std::string> steps;
  for (const RuleStep& s : rules.strikeRankStep) steps.push_back(stepRange(s) + ": " + s.result);
  appendList(out, "STRIKE-RANK STEP of DEX or SIZ:", steps,
             "(a value between two steps, such as 9.5, gives 0).");
  appendParagraph(out,
                  "The DEX strike rank is the step of DEX; the base strike rank is the step of "
                  "SIZ minus 1 plus the step of DEX. A weapon line's strike rank is the base "
                  "strike rank plus its strike-rank term, except for the terms " +
                      strikeRankSentinels(rules) + ".");
}

// Writes a line for each chaos row, with the effect deciding what follows the range. The text is
// converted to Shift-JIS piece by piece, because runTables turns the whole report back into UTF-8
// at the end.
void chaosTextSection(std::string& out) {
  appendParagraph(out,
                  "CHAOS FEATURES, rolled on 1D100 for every individual. [2D10] is a number "
                  "rolled with those dice. A row that rolls again makes the further rolls 1D95, "
                  "so that they neither double nor roll twice.");
  for (const ChaosRow& row : chaosTable()) {
    // A row that covers a single number shows just that number, not a range such as "7-7".
    std::string range = row.low == row.high
                            ? std::to_string(row.low)
                            : std::to_string(row.low) + "-" + std::to_string(row.high);
    std::string line = "  " + padded(range, 8);
    switch (row.effect) {
      case ChaosEffect::Bonus:
        line += sjis::lit(chaosText(row)) + ": " + bonusTarget(row) + " +" + bonusAmount(row);
        break;
      case ChaosEffect::Text:
        line += sjis::lit(chaosText(row));
        break;
      // The only effect that takes two lines. The first is written here, and `line` is then
      // refilled for the shared output after the switch. Its 10 blanks match the 2 blanks and 8
      // columns of the range, so the text lines up.
      case ChaosEffect::Doubling:
        line += sjis::lit(chaosText(row));
        out += line + "\n";
        line = std::string(10, ' ') + "then one more roll";
        break;
      case ChaosEffect::RollTwice:
        // The row's own text is not used here, while chaosJson gives the text of this row as well.
        line += "two more rolls, both features shown";
        break;
    }
    out += line + "\n";
  }
}

// --- JSON -------------------------------------------------------------------

nlohmann::json stepsJson(const std::vector<RuleStep>& steps, const char* key, bool numeric) {
  // Shared by three step tables, so the caller names the member that holds the result. An open
  // upper end becomes null, not -1. With `numeric` set, std::stoi must be able to read each result
  // and throws otherwise; results that are not numbers have to be passed with false.
  auto out = nlohmann::json::array();
  for (const RuleStep& s : steps) {
    nlohmann::json step{{"from", s.from},
                        {"to", s.to < 0 ? nlohmann::json(nullptr) : nlohmann::json(s.to)}};
    step[key] = numeric ? nlohmann::json(std::stoi(s.result)) : nlohmann::json(s.result);
    out.push_back(step);
  }
  return out;
}

// An empty list gives an empty array, so readers of the JSON find the member in each category,
// whereas the text report leaves empty lists out.
nlohmann::json namesJson(const std::vector<int>& characteristics) {
  auto out = nlohmann::json::array();
  for (int k : characteristics) out.push_back(kCharacteristicNames[static_cast<std::size_t>(k)]);
  return out;
}

void bodiesJson(const BuiltInTables& tables, const RuleTables& rules, nlohmann::json& out) {
  auto bodies = nlohmann::json::array();
  for (int body = 1; body <= kBodyTypes; ++body) {
    auto locations = nlohmann::json::array();
    for (int r = 1; r <= tables.rowCount(body); ++r) {
      const HitLocationRow& row =
          tables.hitLocation[static_cast<std::size_t>(body)][static_cast<std::size_t>(r)];
      // The names are stored in Shift-JIS and must be converted, as the JSON library refuses to
      // dump strings that are not UTF-8. Each range appears twice: as printed text and as a pair
      // of numbers from first to last.
      locations.push_back({{"number", r},
                           {"name", sjis::toUtf8(row.name)},
                           {"melee", row.melee},
                           {"missile", row.missile},
                           {"meleeRange", {row.meleeRange.from, row.meleeRange.to}},
                           {"missileRange", {row.missileRange.from, row.missileRange.to}},
                           {"shareClass", std::stoi(row.shareClass)}});
    }
    bodies.push_back({{"number", body}, {"locations", locations}});
  }
  out["bodyTypes"] = bodies;
  auto classes = nlohmann::json::array();
  for (int c = 1; c <= 4; ++c) {
    auto examples = nlohmann::json::array();
    // kShareExamples and a class's entry in shareExample run in parallel: the same k gives a
    // creature's total and the location's hit points for that total.
    for (std::size_t k = 0; k < RuleTables::kShareExamples.size(); ++k)
      examples.push_back(
          {{"hitPoints", RuleTables::kShareExamples[k]},
           {"locationHitPoints", rules.shareExample[static_cast<std::size_t>(c)][k]}});
    classes.push_back({{"class", c}, {"examples", examples}});
  }
  out["shareClasses"] = classes;
}

void skillsJson(const BuiltInTables& tables, const RuleTables& rules, nlohmann::json& out) {
  auto skills = nlohmann::json::array();
  for (int n = 1; n <= kSkills; ++n) {
    // Category 0 becomes null here and "none" in the text report, so that no reader looks for a
    // category numbered 0.
    const int category = rules.skillCategory[static_cast<std::size_t>(n)];
    skills.push_back(
        {{"number", n},
         {"name", sjis::toUtf8(tables.skillName[static_cast<std::size_t>(n)])},
         {"category", category == 0 ? nlohmann::json(nullptr) : nlohmann::json(category)}});
  }
  out["skills"] = skills;
  auto categories = nlohmann::json::array();
  for (int c = 1; c <= kSkillCategories; ++c) {
    const CategoryRule& rule = rules.category[static_cast<std::size_t>(c)];
    categories.push_back(
        {{"number", c},
         {"name", sjis::toUtf8(tables.skillCategoryName[static_cast<std::size_t>(c)])},
         {"primary", namesJson(rule.primary)},
         {"secondary", namesJson(rule.secondary)},
         {"subtracted", namesJson(rule.subtracted)}});
  }
  out["categories"] = categories;
  out["secondaryInfluence"] = stepsJson(rules.secondaryInfluence, "influence", true);
  out["weapons"] = {{"attackCategory", rules.attackCategory},
                    {"parryCategory", rules.parryCategory}};
  // An object rather than a bare array, because the steps alone do not tell how the bonus goes on
  // after the last one; the second member gives that interval. The bonus itself stays a string,
  // unlike the influence and strike-rank results.
  out["damageBonus"] = {{"steps", stepsJson(rules.damageBonus, "bonus", false)},
                        {"oneMoreD6Every", rules.damageBonusRepeat}};
  out["strikeRankSteps"] = stepsJson(rules.strikeRankStep, "step", true);
}

void chaosJson(nlohmann::json& out) {
  auto rows = nlohmann::json::array();
  for (const ChaosRow& row : chaosTable()) {
    // Range and text are common to all rows. "effect" tells the kinds apart, and "bonus" exists
    // only on rows of that kind.
    nlohmann::json r{{"from", row.low}, {"to", row.high}, {"text", chaosText(row)}};
    switch (row.effect) {
      case ChaosEffect::Bonus:
        r["effect"] = "bonus";
        r["bonus"] = {{"to", bonusTarget(row)}, {"amount", bonusAmount(row)}};
        break;
      case ChaosEffect::Text:
        r["effect"] = "text";
        break;
      case ChaosEffect::Doubling:
        r["effect"] = "doubling";
        break;
      case ChaosEffect::RollTwice:
        r["effect"] = "rollTwice";
        break;
    }
    rows.push_back(r);
  }
  out["chaos"] = rows;
}

// The match is exact. A section name that fits none of the three leaves the text empty and the
// JSON object without members.
bool wants(const TablesOptions& options, const char* section) {
  return options.section == "all" || options.section == section;
}

}  // namespace

int runTables(const TablesOptions& options, std::ostream& out) {
  const BuiltInTables tables = loadBuiltInTables();
  const RuleTables rules = ruleTables();
  std::string report;
  if (options.format == ReportFormat::Json) {
    // Starting from an object makes the output "{}" rather than "null" when no section is added.
    // The members come out sorted by name, whatever the order of the calls below.
    nlohmann::json j = nlohmann::json::object();
    if (wants(options, "bodies")) bodiesJson(tables, rules, j);
    if (wants(options, "skills")) skillsJson(tables, rules, j);
    if (wants(options, "chaos")) chaosJson(j);
    report = j.dump(1) + '\n';
  } else {
    std::string text;
    // The blank line is written before a section, and only if text stands already, so a single
    // section has none at its start and "all" has one between each two. The writers append to the
    // same `text` that this lambda tests.
    auto section = [&](const char* name, auto&& write) {
      if (!wants(options, name)) return;
      if (!text.empty()) text += "\n";
      write();
    };
    section("bodies", [&] { bodiesText(tables, rules, text); });
    section("skills", [&] { skillsText(tables, rules, text); });
    section("chaos", [&] { chaosTextSection(text); });
    report = sjis::toUtf8(text);
  }
  if (!writeReport(out, report)) return kExitBadFile;
  return kExitOk;
}

}  // namespace bestiaron
