// The JSON of a creature's statistics: the members of a roll line in their
// order, each number an object of its summary and its distribution.
#include "stats/stats_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chaos/chaos_table.h"
#include "stats/chaos_row_text.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace bestiaron::stats {

namespace {

using Json = nlohmann::ordered_json;

// Template and table texts are Shift-JIS, while the JSON must be UTF-8, so each of them passes
// through here before it is stored.
std::string utf8(const std::string& sjisText) {
  return sjis::toUtf8(sjisText, sjis::Invalid::Replacement);
}

// As roll writes a value: whole values as integers, others as the shortest
// decimal that reads back as the same float, null for what JSON cannot hold.
Json number(float v) {
  if (!std::isfinite(v)) return nullptr;
  // Below 9.0e15 the cast to 64 bits cannot overflow, and the integer also stays within the 2^53
  // that a reader using doubles holds exactly. Larger whole values go on to the decimal path.
  if (v == std::floor(v) && std::fabs(v) < 9.0e15f) return static_cast<std::int64_t>(v);
  char text[32];
  // Without a precision, to_chars writes the shortest digits that identify the float. It adds no
  // terminator, which strtod needs.
  const auto written = std::to_chars(text, text + sizeof text, v);
  *written.ptr = '\0';
  // Going through text keeps the output short: 0.1f becomes the double 0.1, where a direct
  // conversion would be written as 0.10000000149011612.
  return std::strtod(text, nullptr);
}

// Means and deviations are computed as doubles, so they need no shortening by way of float; only
// NaN and infinities are turned into null.
Json real(double v) {
  if (!std::isfinite(v)) return nullptr;
  return v;
}

// The distributions' "pmf" arrays, hundreds of pairs each and nearly all of
// the output, are not made as JSON values: each is written as dump() would
// write it (numbers by nlohmann's own to_chars and integer digits) and
// stands in the JSON as a marker, an integer no value of the statistics
// can be (from kMarker down, one per array), put in its place after dump().
using PmfTexts = std::vector<std::string>;
constexpr std::int64_t kMarker = -9000000000000000000;

void appendDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  std::array<char, 64> text{};
  const char* end = nlohmann::detail::to_chars(text.data(), text.data() + text.size(), v);
  out.append(text.data(), static_cast<std::size_t>(end - text.data()));
}

// What dump() writes of number(v).
void appendNumber(std::string& out, float v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (v == std::floor(v) && std::fabs(v) < 9.0e15f) {
    char text[24];
    const auto written = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(v));
    out.append(text, written.ptr);
    return;
  }
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, v);
  *written.ptr = '\0';
  appendDouble(out, std::strtod(text, nullptr));
}

// The "pmf" array of the values of positive probability, as dump() writes
// [[value, probability], ...].
std::string pmfText(const Pmf& pmf) {
  std::string out = "[";
  for (std::size_t i = 0; i < pmf.size(); ++i) {
    if (!(pmf.prob[i] > 0)) continue;
    if (out.size() > 1) out += ',';
    out += '[';
    appendNumber(out, pmf.value[i]);
    out += ',';
    appendDouble(out, pmf.prob[i]);
    out += ']';
  }
  out += ']';
  return out;
}

// The dumped text with every marker outside a string replaced by its pmf.
std::string withPmfs(const std::string& dumped, const PmfTexts& pmfs) {
  std::size_t size = dumped.size();
  for (const std::string& p : pmfs) size += p.size();
  std::string out;
  out.reserve(size);
  const std::string marker = std::to_string(kMarker).substr(0, 12);
  bool inString = false;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < dumped.size(); ++i) {
    const char c = dumped[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (c != '-' || dumped.compare(i, marker.size(), marker) != 0) continue;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(dumped.data() + i, dumped.data() + dumped.size(), v);
    const auto k = static_cast<std::size_t>(kMarker - v);
    out.append(dumped, copied, i - copied);
    out += pmfs[k];
    copied = static_cast<std::size_t>(end - dumped.data());
    i = copied - 1;
  }
  out.append(dumped, copied, std::string::npos);
  return out;
}

Json distribution(PmfTexts& pmfs, const Distribution& d) {
  if (!d.pmf) return Json{{"unavailable", d.unavailable}};
  const Pmf& pmf = *d.pmf;
  const Summary s = summarize(pmf);
  const std::int64_t marker = kMarker - static_cast<std::int64_t>(pmfs.size());
  pmfs.push_back(pmfText(pmf));
  return Json{{"min", number(s.min)},       {"max", number(s.max)},
              {"mean", real(s.mean)},       {"sd", real(s.sd)},
              {"median", number(s.median)}, {"p5", number(s.p5)},
              {"p95", number(s.p95)},       {"pmf", marker}};
}

// "01-04" as [1, 4] and "12" as [12, 12]; null when the text is no range.
Json range(const std::string& text) {
  // Yields -1 unless the entire text is one decimal number, so "12x" and an empty text both fail.
  // Leading zeros are accepted: "01" gives 1.
  auto whole = [](std::string_view t) {
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? v : -1;
  };
  const std::size_t dash = text.find('-');
  const std::string_view all(text);
  // Without a dash, find returned npos and substr takes the whole text, so "12" is parsed once and
  // serves as both ends.
  const int from = whole(all.substr(0, dash));
  const int to = dash == std::string::npos ? from : whole(all.substr(dash + 1));
  if (from < 0 || to < 0) return nullptr;
  return Json::array({from, to});
}

Json damageBonus(const CreatureStats& s) {
  if (!s.damageBonusUnavailable.empty()) return Json{{"unavailable", s.damageBonusUnavailable}};
  Json out = Json::object();
  for (const DamageBonusChance& c : s.damageBonus) {
    // The texts are padded with leading blanks, which are dropped to form the key. An entirely
    // blank text stands for no bonus and gets the key "null", a string, since a JSON key cannot be
    // the null value.
    const std::size_t first = c.text.find_first_not_of(' ');
    out[first == std::string::npos ? "null" : c.text.substr(first)] = c.probability;
  }
  return out;
}

Json chaos(const CreatureStats& s, PmfTexts& pmfs) {
  if (!s.chaos) return nullptr;
  Json rows = Json::array();
  for (const ChaosRowChance& c : s.chaosRoll.rows) {
    const ChaosRow& row = chaosTable()[c.row];
    const std::string effect = chaosRowEffect(c.row);
    rows.push_back(Json{{"roll", Json::array({row.low, row.high})},
                        {"text", chaosRowText(c.row)},
                        {"effect", effect.empty() ? Json(nullptr) : Json(effect)},
                        {"probability", c.rolled},
                        {"shown", c.shown}});
  }
  Json bonus = Json::object();
  bonus["armour"] = distribution(pmfs, s.chaosBonus[0]);
  for (int k = 0; k < kCharacteristics; ++k)
    bonus[kCharacteristicNames[k]] = distribution(pmfs, s.chaosBonus[k + 1]);
  return Json{
      {"rows", std::move(rows)}, {"twoLines", s.chaosRoll.twoLines}, {"bonus", std::move(bonus)}};
}

}  // namespace

std::string statsJson(const CreatureStats& s, const CreatureTemplate& tmpl,
                      const BuiltInTables& tables, const StatsSubject& subject) {
  PmfTexts pmfs;
  Json json = Json::object();
  json["category"] = subject.category;
  json["id"] = subject.id;
  json["name"] = utf8(subject.name);
  json["chaosRoll"] = s.chaos;
  Json characteristics = Json::object();
  for (int k = 0; k < kCharacteristics; ++k)
    characteristics[kCharacteristicNames[k]] = distribution(pmfs, s.characteristics[k]);
  json["characteristics"] = std::move(characteristics);
  json["magicPoints"] = distribution(pmfs, s.magicPoints);
  json["fatiguePoints"] = distribution(pmfs, s.fatiguePoints);
  json["hitPoints"] = distribution(pmfs, s.hitPoints);
  json["dexStrikeRank"] = distribution(pmfs, s.dexStrikeRank);
  json["baseStrikeRank"] = distribution(pmfs, s.baseStrikeRank);
  json["damageBonus"] = damageBonus(s);
  json["move"] = Json::array({utf8(tmpl.moveText[0]), utf8(tmpl.moveText[1])});

  const float table = roundHalfEven(tmpl.bodyType);
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  Json locations = Json::array();
  for (std::size_t r = 0; r < s.locations.size(); ++r) {
    const HitLocationRow row =
        knownTable ? tables.hitLocation[static_cast<int>(table)][r + 1] : HitLocationRow{};
    locations.push_back(Json{{"name", utf8(row.name)},
                             {"melee", utf8(row.melee)},
                             {"missile", utf8(row.missile)},
                             {"meleeRange", range(row.melee)},
                             {"missileRange", range(row.missile)},
                             {"armour", distribution(pmfs, s.locations[r].armour)},
                             {"hitPoints", distribution(pmfs, s.locations[r].hitPoints)}});
  }
  json["hitLocations"] = std::move(locations);

  Json modifiers = Json::array();
  for (int k = 0; k < 7; ++k)
    modifiers.push_back(Json{{"name", utf8(tables.skillCategoryName[k + 1])},
                             {"value", distribution(pmfs, s.categoryModifiers[k])}});
  json["categoryModifiers"] = std::move(modifiers);

  Json skills = Json::array();
  for (std::size_t i = 0; i < s.skills.size(); ++i) {
    const float n = roundHalfEven(tmpl.skills[i].skillNumber);
    const std::string name = n >= 0 && n <= 35 ? utf8(tables.skillName[static_cast<int>(n)]) : "";
    skills.push_back(Json{{"number", number(tmpl.skills[i].skillNumber)},
                          {"name", name},
                          {"value", distribution(pmfs, s.skills[i])}});
  }
  json["skills"] = std::move(skills);

  Json weapons = Json::array();
  for (std::size_t i = 0; i < s.weapons.size(); ++i) {
    const WeaponStats& w = s.weapons[i];
    weapons.push_back(Json{{"name", utf8(tmpl.weapons[i].weaponName)},
                           {"damage", utf8(tmpl.weapons[i].weaponDamage)},
                           {"strikeRank", distribution(pmfs, w.strikeRank)},
                           {"attack", distribution(pmfs, w.attack)},
                           {"parry", distribution(pmfs, w.parry)},
                           {"armour", distribution(pmfs, w.armour)}});
  }
  json["weapons"] = std::move(weapons);
  json["chaos"] = chaos(s, pmfs);

  Json description = Json::array();
  const int notes = std::min(loopCount(tmpl.noteCount), kMaxNotes);
  for (int i = 0; i < notes; ++i) description.push_back(utf8(tmpl.noteLine[i]));
  json["description"] = std::move(description);
  // dump() escapes every control character but DEL, which a roll's JSON
  // line escapes too: no byte of a creature file is sent to a terminal as it
  // is. Outside its strings JSON has no DEL to mistake.
  std::string text = withPmfs(json.dump(-1, ' ', false, Json::error_handler_t::replace), pmfs);
  for (std::size_t at = 0; (at = text.find('\x7f', at)) != std::string::npos;)
    text.replace(at, 1, "\\u007f");
  return text;
}

}  // namespace bestiaron::stats
