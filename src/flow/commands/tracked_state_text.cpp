// The tracked state in words, JSON and tables.
#include "flow/commands/tracked_state_text.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "report/render/html_text.h"

namespace bestiaron {

namespace {

using store::IndividualState;
using store::LocationState;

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

std::string marks(const IndividualState& i) {
  std::string out;
  if (i.down()) out += "  DOWN";
  if (i.out) out += "  OUT";
  return out;
}

std::string locationText(const LocationState& l) {
  std::string out = shortName(l.name) + " " + ofRolled(l.hitPoints, l.rolledHitPoints);
  if (l.armour != l.rolledArmour) out += " AP" + shownNumber(l.armour);
  if (l.down()) out += "!";
  return out;
}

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
  if (v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
  return v;
}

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
  const auto first = marksAndNotes.find_first_not_of(' ');
  return {std::to_string(i.number),
          i.name,
          ofRolled(i.hitPoints, i.rolledHitPoints),
          ofRolled(i.magicPoints, i.rolledMagicPoints),
          ofRolled(i.fatiguePoints, i.rolledFatiguePoints),
          locations,
          first == std::string::npos ? "" : marksAndNotes.substr(first)};
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

std::string rosterLine(const IndividualState& i) {
  std::string out = std::to_string(i.number) + " " + i.name + "  HP " +
                    ofRolled(i.hitPoints, i.rolledHitPoints) + "  MP " +
                    ofRolled(i.magicPoints, i.rolledMagicPoints) + "  FP " +
                    ofRolled(i.fatiguePoints, i.rolledFatiguePoints) + " ";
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
  if (individual < 0) {
    const auto place = static_cast<std::size_t>(-individual);
    return place <= state.pcs.size() ? pcLine(state.pcs[place - 1]) : "";
  }
  const IndividualState* i = state.individual(individual);
  return i != nullptr ? rosterLine(*i) : "";
}

std::string withStateMember(std::string_view line, const IndividualState& individual) {
  const auto close = line.rfind('}');
  if (close == std::string_view::npos) return std::string(line);
  return std::string(line.substr(0, close)) + ",\"state\":" + stateJson(individual).dump() +
         std::string(line.substr(close));
}

std::string stateSection(const store::EncounterState& state, std::string_view format) {
  std::vector<std::vector<std::string>> rows;
  for (const IndividualState& i : state.individuals)
    if (i.tracked && !i.removed) rows.push_back(cells(i));
  if (rows.empty() && state.pcs.empty() && state.round == 1) return "";
  const std::vector<std::string> head = {"#", "name", "HP", "MP", "FP", "locations", "marks"};
  const std::string round = "round " + std::to_string(state.round);
  std::string out;
  if (format == "markdown") {
    out += "\n## State (" + round +
           ")\n\n| # | name | HP | MP | FP | locations | marks |\n"
           "|---|---|---|---|---|---|---|\n";
    for (const auto& r : rows) {
      out += "|";
      for (const auto& c : r) out += " " + c + " |";
      out += "\n";
    }
    for (const auto& pc : state.pcs)
      out += "| PC | " + pc.label + " | | | | | " + (pc.out ? "OUT" : "") + " |\n";
  } else if (format == "csv") {
    out += "\nstate," + round + "\n";
    for (std::size_t k = 0; k < head.size(); ++k) out += (k ? "," : "") + head[k];
    out += "\n";
    for (const auto& r : rows) {
      for (std::size_t k = 0; k < r.size(); ++k) out += (k ? "," : "") + csvField(r[k]);
      out += "\n";
    }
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
    out += "</table></section>\n";
  } else {
    out += "\nState, " + round + ":\n";
    for (const IndividualState& i : state.individuals)
      if (i.tracked && !i.removed) out += rosterLine(i) + "\n";
    for (const auto& pc : state.pcs) out += pcLine(pc) + "\n";
  }
  return out;
}

}  // namespace bestiaron
