// The tracked state in words, JSON and tables.
#include "flow/commands/tracked_state_text.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "report/render/html_text.h"
#include "report/render/roster_csv_renderer.h"
#include "report/render/roster_markdown_renderer.h"

namespace bestiaron {

namespace {

using store::IndividualState;
using store::LocationState;

// Whole values lose their decimal point (9.0 gives "9"); others go through the JSON writer for the
// shortest decimal that reads back the same, so 2.5 gives "2.5" where std::to_string would give
// "2.500000". The 1e15 bound keeps the cast within long long. Infinity and NaN fail the test and
// come out as "null".
std::string shownNumber(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  return nlohmann::json(value).dump();
}

std::string ofRolled(double now, double rolled) {
  return shownNumber(now) + "/" + shownNumber(rolled);
}

// The location's name without its blanks ("右脚"), as the roster shows it.
std::string shortName(const std::string& name) {
  // Only the ASCII blank is dropped; a full-width one stays. Going byte by byte cannot split a
  // character, since no byte of a multi-byte UTF-8 character is 0x20.
  std::string out;
  for (const char c : name)
    if (c != ' ') out += c;
  return out;
}

std::string notesText(const std::vector<std::string>& notes) {
  std::string out;
  for (const auto& n : notes) out += (out.empty() ? "" : "; ") + n;
  return out;
}

// "SR 6  OUT  blessed": a PC's strike rank, marks and notes.
std::string pcMarks(const store::PcState& pc) {
  std::string out = "SR " + std::to_string(pc.strikeRank);
  if (pc.out) out += "  OUT";
  if (!pc.notes.empty()) out += "  " + notesText(pc.notes);
  return out;
}

// Each mark brings its own two leading blanks, so the result can be appended straight to a line
// and is empty when nothing applies. cells() has to strip those blanks again.
std::string marks(const IndividualState& i) {
  std::string out;
  if (i.down()) out += "  DOWN";
  if (i.out) out += "  OUT";
  return out;
}

// Armour appears only when it differs from the rolled value: 0 of 5 hit points with armour 2 where
// 3 was rolled reads "右脚 0/5 AP2!" once down() holds.
std::string locationText(const LocationState& l) {
  std::string out = shortName(l.name) + " " + ofRolled(l.hitPoints, l.rolledHitPoints);
  if (l.armour != l.rolledArmour) out += " AP" + shownNumber(l.armour);
  if (l.down()) out += "!";
  return out;
}

// The last hit location roll, as in "  melee d20 4: 右脚"; nothing before the first one. The stored
// location is a zero-based index into this individual's own locations, and a negative one means
// that no location was hit.
std::string whereText(const IndividualState& i) {
  if (!i.lastWhere) return "";
  const auto& w = *i.lastWhere;
  std::string out =
      std::string(w.missile ? "  missile" : "  melee") + " d20 " + std::to_string(w.d20) + ": ";
  out += w.location >= 0 ? shortName(i.locations[static_cast<std::size_t>(w.location)].name)
                         : std::string("none");
  return out;
}

// A whole number as JSON writes an integer, as the kept lines have them.
nlohmann::json value(double v) {
  // The cast picks the JSON integer type: a double 9 would be written as 9.0, a long long as 9.
  if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
  return v;
}

// nlohmann::json keeps its members sorted by name, so the order written here does not reach the
// output. Locations carry no names and are identified by their place in the array.
nlohmann::json stateJson(const IndividualState& i) {
  nlohmann::json locations = nlohmann::json::array();
  for (const LocationState& l : i.locations)
    locations.push_back(
        {{"armour", value(l.armour)}, {"hitPoints", value(l.hitPoints)}, {"down", l.down()}});
  nlohmann::json j = {{"hitPoints", value(i.hitPoints)},
                      {"magicPoints", value(i.magicPoints)},
                      {"fatiguePoints", value(i.fatiguePoints)},
                      {"hitLocations", locations},
                      {"conditions", i.notes},
                      {"out", i.out},
                      {"down", i.down()}};
  // The member is left out until there is a roll. Adding 1 turns the zero-based index into a place
  // counted from 1 in "hitLocations", and the -1 of a miss into 0.
  if (i.lastWhere)
    j["lastHitLocationRoll"] = {{"range", i.lastWhere->missile ? "missile" : "melee"},
                                {"d20", i.lastWhere->d20},
                                {"location", i.lastWhere->location + 1}};
  return j;
}

// The cells of one tracked individual for a table: number, name, HP, MP,
// FP, the locations, the marks and notes.
std::vector<std::string> cells(const IndividualState& i) {
  std::string locations;
  for (const LocationState& l : i.locations)
    locations += (locations.empty() ? "" : " ") + locationText(l);
  std::string marksAndNotes = marks(i);
  if (!i.notes.empty()) marksAndNotes += "  " + notesText(i.notes);
  // Marks and notes both start with two blanks, which a cell should not: "  DOWN  blessed" becomes
  // "DOWN  blessed". npos means there was neither.
  const auto first = marksAndNotes.find_first_not_of(' ');
  return {std::to_string(i.number),
          i.name,
          ofRolled(i.hitPoints, i.rolledHitPoints),
          ofRolled(i.magicPoints, i.rolledMagicPoints),
          ofRolled(i.fatiguePoints, i.rolledFatiguePoints),
          locations,
          first == std::string::npos ? "" : marksAndNotes.substr(first)};
}

// The fields of a row of roll's CSV: its commas outside quotes, plus one.
std::size_t csvFields(std::string_view row) {
  std::size_t fields = 1;
  bool quoted = false;
  for (const char c : row) {
    // A doubled quote inside a quoted field flips the flag twice and so leaves it as it was. The
    // row a,"b,c" counts as 2 fields.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) ++fields;
  }
  return fields;
}

// The state columns of one row: the round, then the individual's values or
// the PC's, each cell made safe for a spreadsheet as the roll's are.
void appendStateFields(std::string& row, const std::vector<std::string>& values) {
  for (const auto& v : values) {
    // The comma comes before each value, so the row must already hold its earlier fields. An empty
    // value still takes up its column.
    row += ',';
    appendCsvField(row, v);
  }
}

std::string markdownCell(std::string_view text) {
  std::string out;
  appendMarkdownEscaped(out, text);
  return out;
}

}  // namespace

std::string rosterLine(const IndividualState& i) {
  std::string out = std::to_string(i.number) + " " + i.name + "  HP " +
                    ofRolled(i.hitPoints, i.rolledHitPoints) + "  MP " +
                    ofRolled(i.magicPoints, i.rolledMagicPoints) + "  FP " +
                    ofRolled(i.fatiguePoints, i.rolledFatiguePoints) + " ";
  // The blank that ends the FP part and the one before each location together make the two-blank
  // gap after FP.
  for (const LocationState& l : i.locations) out += " " + locationText(l);
  out += marks(i) + whereText(i);
  if (!i.notes.empty()) out += "  | " + notesText(i.notes);
  return out;
}

std::string pcLine(const store::PcState& pc) {
  std::string out = "PC " + pc.label + "  SR " + std::to_string(pc.strikeRank);
  if (pc.out) out += "  OUT";
  if (!pc.notes.empty()) out += "  | " + notesText(pc.notes);
  return out;
}

std::string rosterLineOf(const store::EncounterState& state, std::int64_t individual) {
  // Negative numbers stand for PCs, counted from 1: -1 is pcs[0], -2 is pcs[1]. A place past the
  // end of the list gives "".
  if (individual < 0) {
    const auto place = static_cast<std::size_t>(-individual);
    return place <= state.pcs.size() ? pcLine(state.pcs[place - 1]) : "";
  }
  const IndividualState* i = state.individual(individual);
  return i != nullptr ? rosterLine(*i) : "";
}

std::string withStateMember(std::string_view line, const IndividualState& individual) {
  // The last brace closes the outer object, and what follows it, such as a line end, is kept:
  // {"a":1} becomes {"a":1,"state":{...}}. The added comma needs the object to have a member
  // already. Text without a brace comes back unchanged.
  const auto close = line.rfind('}');
  if (close == std::string_view::npos) return std::string(line);
  return std::string(line.substr(0, close)) + ",\"state\":" + stateJson(individual).dump() +
         std::string(line.substr(close));
}

std::string stateSection(const store::EncounterState& state, std::string_view format) {
  std::vector<std::vector<std::string>> rows;
  for (const IndividualState& i : state.individuals)
    if (i.tracked && !i.removed) rows.push_back(cells(i));
  // A round other than 1 is enough to show the section, even with no rows and no PCs.
  if (rows.empty() && state.pcs.empty() && state.round == 1) return "";
  // These headings must stay in the order of cells(). The markdown branch spells out the same
  // seven itself, so a new column means changing all three, and the blank cells of the PC rows
  // too.
  const std::vector<std::string> head = {"#", "name", "HP", "MP", "FP", "locations", "marks"};
  const std::string round = "round " + std::to_string(state.round);
  std::string out;
  if (format == "markdown") {
    out += "\n## State (" + round +
           ")\n\n| # | name | HP | MP | FP | locations | marks |\n"
           "|---|---|---|---|---|---|---|\n";
    for (const auto& r : rows) {
      out += "|";
      for (const auto& c : r) out += " " + markdownCell(c) + " |";
      out += "\n";
    }
    // A PC has no HP, MP, FP or locations here: four blank cells keep the strike rank and notes
    // under "marks".
    for (const auto& pc : state.pcs)
      out +=
          "| PC | " + markdownCell(pc.label) + " | | | | | " + markdownCell(pcMarks(pc)) + " |\n";
  } else if (format == "html") {
    out += "<section class=\"state\"><h2>State (" + round + ")</h2><table><tr>";
    for (const auto& h : head) out += "<th>" + h + "</th>";
    out += "</tr>\n";
    for (const auto& r : rows) {
      out += "<tr>";
      for (const auto& c : r) {
        out += "<td>";
        html::appendText(out, c);
        out += "</td>";
      }
      out += "</tr>\n";
    }
    for (const auto& pc : state.pcs) {
      out += "<tr><td>PC</td><td>";
      html::appendText(out, pc.label);
      out += "</td><td></td><td></td><td></td><td></td><td>";
      html::appendText(out, pcMarks(pc));
      out += "</td></tr>\n";
    }
    out += "</table></section>\n";
  } else {
    // Every other format gets plain roster lines. They are built from the individuals and not from
    // `rows`, so the filter below must match the one that fills `rows`.
    out += "\nState, " + round + ":\n";
    for (const IndividualState& i : state.individuals)
      if (i.tracked && !i.removed) out += rosterLine(i) + "\n";
    for (const auto& pc : state.pcs) out += pcLine(pc) + "\n";
  }
  return out;
}

std::string withStateColumns(const std::string& csv, const store::EncounterState& state) {
  // The same test as in stateSection: a PC or a later round counts as tracked state even when no
  // individual is tracked.
  bool tracked = !state.pcs.empty() || state.round != 1;
  std::size_t locations = 0;
  std::vector<const IndividualState*> shown;
  for (const IndividualState& i : state.individuals) {
    if (i.removed) continue;
    // Untracked individuals are kept too, because data row n of the CSV is matched with shown[n -
    // 1]. Leaving one out would shift the state of everyone after it.
    shown.push_back(&i);
    tracked = tracked || i.tracked;
    // The widest individual sets the number of location columns; those with fewer locations leave
    // the rest empty.
    locations = std::max(locations, i.locations.size());
  }
  if (!tracked) return csv;
  std::string head =
      ",stateRound,stateHitPoints,stateMagicPoints,stateFatiguePoints,stateDown,"
      "stateOut,stateConditions";
  for (std::size_t k = 1; k <= locations; ++k)
    head += ",stateLocation" + std::to_string(k) + "HitPoints,stateLocation" + std::to_string(k) +
            "Armour";
  head += ",pc,pcStrikeRank";
  // `head` starts with a comma, so csvFields counts an empty field before it, taken off here. Two
  // locations give 7 + 2 * 2 + 2 = 13 columns.
  const std::size_t stateFields = csvFields(head) - 1;
  const std::string round = std::to_string(state.round);
  std::string out;
  std::size_t rollFields = 0;
  std::size_t row = 0;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    const std::string_view line =
        std::string_view(csv).substr(at, (end == std::string::npos ? csv.size() : end) - at);
    // A last row without a line end is still taken, and gets one below.
    at = end == std::string::npos ? csv.size() : end + 2;
    out += line;
    if (row == 0) {
      rollFields = csvFields(line);
      out += head;
    } else if (row <= shown.size()) {
      const IndividualState& i = *shown[row - 1];
      // Every cell starts empty, so an untracked individual shows only the round, and the two PC
      // columns at the end stay blank, while the row keeps its full width.
      std::vector<std::string> values(stateFields);
      values[0] = round;
      if (i.tracked) {
        values[1] = shownNumber(i.hitPoints);
        values[2] = shownNumber(i.magicPoints);
        values[3] = shownNumber(i.fatiguePoints);
        values[4] = i.down() ? "true" : "false";
        values[5] = i.out ? "true" : "false";
        values[6] = notesText(i.notes);
        for (std::size_t k = 0; k < i.locations.size(); ++k) {
          // Seven fixed columns come first, then a pair for each location: k = 0 fills 7 and 8, k
          // = 1 fills 9 and 10. With two locations the PC columns follow at 11 and 12.
          values[7 + 2 * k] = shownNumber(i.locations[k].hitPoints);
          values[8 + 2 * k] = shownNumber(i.locations[k].armour);
        }
      }
      appendStateFields(out, values);
    }
    out += "\r\n";
    ++row;
  }
  // The PCs, who have no sheet: only their columns.
  for (const auto& pc : state.pcs) {
    // One comma fewer than the roll's fields leaves them all empty, as appendStateFields writes
    // the comma before the round. The count comes from the heading row, so `csv` must have one.
    out += std::string(rollFields - 1, ',');
    std::vector<std::string> values(stateFields);
    values[0] = round;
    values[5] = pc.out ? "true" : "false";
    values[6] = notesText(pc.notes);
    // The PC columns are addressed from the end, since their place depends on the number of
    // location columns.
    values[stateFields - 2] = pc.label;
    values[stateFields - 1] = std::to_string(pc.strikeRank);
    appendStateFields(out, values);
    out += "\r\n";
  }
  return out;
}

}  // namespace bestiaron
