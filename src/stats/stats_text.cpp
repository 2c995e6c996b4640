// The text of a creature's statistics. It is put together in Shift-JIS, where
// a character's width on the screen is its number of bytes (two for a
// full-width character), and turned into UTF-8 at the end.
#include "stats/stats_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "stats/chaos_row_text.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace bestiaron::stats {

namespace {

// Lays the report out as one growing string. Each figure is formatted to a fixed column, joined to
// its label in a row and passed to line(), which ends it. Charts are first built as separate lists
// of lines, so that two can be set side by side. statsText runs the sections in printing order and
// converts the finished string once. The padding counts bytes as columns, so everything appended
// before that must be Shift-JIS.
constexpr int kWidth = 80;
// The label and the seven figures of a row fill the width exactly: 24 + 7 * 8 = 80.
constexpr int kLabelWidth = 24;
// Figures take at most seven characters, so at least one space stays between neighbours.
constexpr int kColumn = 8;
// With its two-column indent a chart takes 38 columns. The left one is padded to 40, so a pair
// ends at column 78.
constexpr int kHistogramColumns = 36;
constexpr int kHistogramRows = 4;

// A text of a creature file with its control bytes shown as "?" (no control
// byte is ever the second byte of a Shift-JIS character).
std::string printable(std::string s) {
  for (char& c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return s;
}

// The first `width` columns of a Shift-JIS text, never half a character.
std::string cut(const std::string& s, int width) {
  std::size_t i = 0;
  const auto limit = static_cast<std::size_t>(std::max(width, 0));
  while (i < s.size()) {
    // A lead byte that ends the text has no second byte and counts as one column.
    const std::size_t len =
        sjis::isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return s.substr(0, i);
}

// `width` must not be negative. cut() returns at most `width` bytes, so the subtraction cannot
// wrap; where a full-width character would straddle the edge, a space takes the free column.
std::string padRight(const std::string& s, int width) {
  std::string out = cut(s, width);
  out.append(static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

// A text that is too long loses its end here too, not its beginning.
std::string padLeft(const std::string& s, int width) {
  const std::string c = cut(s, width);
  return std::string(static_cast<std::size_t>(width) - c.size(), ' ') + c;
}

std::string printed(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// A value of the distribution in at most seven characters: whole, or the
// shortest decimal that reads back as the float, or else rounded to fit.
std::string valueText(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // The bounds are where seven characters run out: 9999999 and -999999 just fit. They also keep
  // the cast to int in range.
  if (v == std::floor(v) && v < 1e7f && v > -1e6f) {
    // Nearly every value: a whole number, the digits of its integer (as
    // "%.0f" writes it, but for -0, which it writes with its sign).
    if (std::signbit(v) && v == 0) return printed("%.0f", v);
    char text[16];
    const auto written = std::to_chars(text, text + sizeof text, static_cast<int>(v));
    return std::string(text, written.ptr);
  }
  // Takes the most digits that fit. 0.3f gives 0.300000012 and 0.30000001, both too long, then 0.3
  // at seven digits; 7/3 ends as 2.33333.
  for (int digits = 9; digits >= 1; --digits) {
    const std::string t = printed(("%." + std::to_string(digits) + "g").c_str(), v);
    if (t.size() <= 7) return t;
  }
  return printed("%.0e", v);
}

// A mean or a standard deviation in at most seven characters.
std::string realText(double x) {
  if (!std::isfinite(x)) return std::isnan(x) ? "nan" : x > 0 ? "inf" : "-inf";
  const double a = std::fabs(x);
  if (a < 1000) return printed("%.2f", x);
  if (a < 1e4) return printed("%.1f", x);
  if (a < 1e6) return printed("%.0f", x);
  // A minus sign takes the room of the decimal: 1.2e+06 but -1e+06.
  return printed(x < 0 ? "%.0e" : "%.1e", x);
}

std::string percentText(double p) {
  // Keeps a rare but possible outcome apart from an impossible one: 0.00003 would print as 0.00%,
  // which is left to a probability of exactly 0.
  if (p > 0 && p < 0.00005) return "<0.01%";
  return printed("%.2f", p * 100) + "%";
}

// Trailing spaces are stripped from `out` itself. This cannot eat into an earlier line, since that
// one ends with a newline, so an empty text gives a blank line.
void line(std::string& out, const std::string& text) {
  out += text;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';
}

// One number: its label and its seven figures, or why it has none.
void row(std::string& out, const std::string& label, const Distribution& d) {
  std::string text = padRight(label, kLabelWidth);
  if (!d.pmf) {
    // The reason is cut to the 56 columns after the label, as it can be of any length.
    text += cut("not computed: " + d.unavailable, kWidth - kLabelWidth);
  } else {
    const Summary s = summarize(*d.pmf);
    for (const std::string& figure :
         {valueText(s.min), valueText(s.max), realText(s.mean), realText(s.sd), valueText(s.median),
          valueText(s.p5), valueText(s.p95)})
      text += padLeft(figure, kColumn);
  }
  line(out, text);
}

void heading(std::string& out, const std::string& title) { line(out, sjis::lit(title)); }

// Items "text probability" side by side, wrapped to the width.
void wrapped(std::string& out, const std::vector<std::string>& items) {
  std::string current = "  ";
  for (const std::string& item : items) {
    // A size above 2 means the line already holds an item beyond its indent. The first item of a
    // line is therefore placed without a check, and no empty line is written before a long one.
    if (current.size() > 2 && current.size() + 2 + item.size() > kWidth) {
      line(out, current);
      current = "  ";
    }
    if (current.size() > 2) current += "  ";
    current += item;
  }
  if (current.size() > 2) line(out, current);
}

// A histogram of kHistogramRows rows, one column per value or per bin,
// kHistogramColumns wide at most, with the first and last values below it.
std::vector<std::string> histogram(const std::string& label, const Distribution& d) {
  // Returns kHistogramRows + 2 lines in either case (label, bars, axis), because histograms()
  // pairs two charts line by line. A computed distribution must hold at least one value.
  const int width = kHistogramColumns;
  std::vector<std::string> lines{padRight(label, width)};
  if (!d.pmf) {
    lines.push_back(padRight("not computed", width));
    while (lines.size() < kHistogramRows + 2) lines.push_back(std::string(width, ' '));
    return lines;
  }
  const Pmf& pmf = *d.pmf;
  // Values on a lattice (whole numbers, halves, multiples of 0.3) are drawn
  // a whole number of lattice steps to a column, so that no column is
  // emptier than its neighbours only by where the steps fall.
  double step = 0;
  // The candidate step is the smallest gap between neighbours. A single value has no gap, so
  // `step` stays 0 and the division by it below is never reached.
  bool lattice = pmf.size() > 1;
  for (std::size_t i = 1; i < pmf.size(); ++i) {
    const double d = static_cast<double>(pmf.value[i]) - pmf.value[i - 1];
    // An infinite or NaN value makes its gap non-finite, which rules a lattice out.
    if (!std::isfinite(d)) lattice = false;
    if (step == 0 || d < step) step = d;
  }
  for (std::size_t i = 0; lattice && i < pmf.size(); ++i) {
    // Each value must lie a whole number of steps from the first, with a tolerance for float
    // rounding. 3, 4, 6 pass with step 1; 0, 2, 5 fail, as 5 is 2.5 steps of 2 away.
    const double k = (static_cast<double>(pmf.value[i]) - pmf.value.front()) / step;
    lattice = std::fabs(k - std::round(k)) < 1e-4;
  }
  // The range drawn: everything, or where all but 0.2 % of it lies.
  float lo = pmf.value.front(), hi = pmf.value.back();
  // Counts lattice points from first to last, including those no value falls on: 3 to 18 by ones
  // is 16 columns.
  const double steps = lattice ? std::round((static_cast<double>(hi) - lo) / step) + 1 : 0;
  const bool fits = lattice ? steps <= width : pmf.size() <= std::size_t(width);
  if (!fits) {
    // Both percentiles are values of the distribution, so the narrowed range still starts and ends
    // on the lattice.
    lo = percentile(pmf, 0.001);
    hi = percentile(pmf, 0.999);
  }
  // Lattice points per column, rounded up so that the range fits. For 1 to 100 by ones, 100 / 36
  // gives 3, and the chart is 34 columns wide.
  const double per =
      lattice ? std::ceil((std::round((static_cast<double>(hi) - lo) / step) + 1) / width) : 1;
  std::vector<double> bins;
  auto binOf = [&](float v) -> int {
    // Values outside the drawn range, and those that are not finite, belong to no column.
    if (!std::isfinite(v) || v < lo || v > hi) return -1;
    // Rounds to the lattice point before dividing, so that float error cannot push a value into
    // the column before its own.
    if (lattice) return static_cast<int>(std::round((static_cast<double>(v) - lo) / step) / per);
    // Few values off a lattice get one column each, by their index, whatever the gaps between
    // them.
    if (pmf.size() <= std::size_t(width)) {
      return static_cast<int>(std::lower_bound(pmf.value.begin(), pmf.value.end(), v) -
                              pmf.value.begin());
    }
    // Both percentiles can fall on the same value, and the division below would then be by zero.
    if (hi == lo) return 0;
    const int b =
        static_cast<int>((static_cast<double>(v) - lo) / (static_cast<double>(hi) - lo) * width);
    // `hi` itself comes out as `width`, one past the end, and joins the last column.
    return std::min(b, width - 1);
  };
  for (std::size_t i = 0; i < pmf.size(); ++i) {
    const int b = binOf(pmf.value[i]);
    if (b < 0) continue;
    // Grows only as far as the highest column used, so a narrow distribution gives a narrow chart;
    // columns skipped on the way hold 0.
    if (bins.size() <= std::size_t(b)) bins.resize(static_cast<std::size_t>(b) + 1, 0);
    bins[static_cast<std::size_t>(b)] += pmf.prob[i];
  }
  const double top = bins.empty() ? 0 : *std::max_element(bins.begin(), bins.end());
  for (int r = kHistogramRows - 1; r >= 0; --r) {
    std::string bar = "  ";
    for (double p : bins) {
      // Heights are in half rows, 8 for the tallest column. At 0.4 of the tallest, 3.2 rounds to
      // 3: "#" in the bottom row, "." in the next. Less than a sixteenth leaves the column blank.
      const int level = top > 0 ? static_cast<int>(std::lround(p / top * 2 * kHistogramRows)) : 0;
      bar += level >= 2 * r + 2 ? '#' : level == 2 * r + 1 ? '.' : ' ';
    }
    lines.push_back(padRight(bar, width + 2));
  }
  const std::string first = valueText(lo), last = valueText(hi);
  const int used = static_cast<int>(bins.size());
  std::string axis = "  " + first;
  // The column where the last value ends: under the last bar, or further right when the two texts
  // need the room. For 3 to 18 this is 2 + 16 = 18, with 13 spaces between "3" and "18".
  const int lastAt = 2 + std::max(used, static_cast<int>(first.size() + 1 + last.size()));
  axis += std::string(static_cast<std::size_t>(std::max(1, lastAt - static_cast<int>(axis.size()) -
                                                               static_cast<int>(last.size()))),
                      ' ');
  axis += last;
  lines.push_back(padRight(axis, width + 2));
  return lines;
}

// The charts of a pair must have equally many lines, as the left one's count indexes both. An odd
// last chart stands alone.
void histograms(std::string& out, const std::vector<std::vector<std::string>>& charts) {
  for (std::size_t k = 0; k < charts.size(); k += 2) {
    for (std::size_t i = 0; i < charts[k].size(); ++i) {
      std::string text = padRight(charts[k][i], kWidth / 2);
      if (k + 1 < charts.size()) text += charts[k + 1][i];
      line(out, text);
    }
    line(out, "");
  }
}

void chaosSection(std::string& out, const CreatureStats& s) {
  heading(out, "混沌の諸相");
  if (!s.chaos) {
    line(out, "  " + sjis::lit("なし (--chaos off)"));
    return;
  }
  // In the order of chaosBonus: armour first, then the characteristics.
  static const char* const kBonusLabel[8] = {"ap",     "ＳＴＲ", "ＣＯＮ", "ＳＩＺ",
                                             "ＩＮＴ", "ＰＯＷ", "ＤＥＸ", "ＡＰＰ"};
  for (int k = 0; k < 8; ++k) {
    const Pmf& pmf = *s.chaosBonus[k].pmf;
    // A bonus that is certainly 0 gets no row.
    if (pmf.size() == 1 && pmf.value[0] == 0) continue;
    row(out, "  " + sjis::lit(std::string("ボーナス ") + kBonusLabel[k]), s.chaosBonus[k]);
  }
  line(out, "  " + sjis::lit("２行になる確率 ") + percentText(s.chaosRoll.twoLines));
  line(out, "  " + sjis::lit("出目      発生    表示  内容"));
  // The width of the head below: 2 + 6 + 8 + 8 + 2. The captions above end at the same columns, 16
  // and 24, and the text starts after 26.
  const int indent = 26;
  for (const ChaosRowChance& c : s.chaosRoll.rows) {
    std::string text = sjis::lit(chaosRowText(c.row));
    const std::string effect = chaosRowEffect(c.row);
    if (text.empty()) text = sjis::lit("（２回振る）");
    if (!effect.empty()) text += " " + effect;
    std::string head = "  " + padRight(chaosRowRange(c.row), 6) +
                       padLeft(percentText(c.rolled), 8) + padLeft(percentText(c.shown), 8) + "  ";
    head = padRight(head, indent);
    bool firstLine = true;
    // Wraps by columns, not at words. cut() takes at least one character of a text that is not
    // empty, so the loop ends.
    while (!text.empty()) {
      const std::string part = cut(text, kWidth - indent);
      line(out, (firstLine ? head : std::string(indent, ' ')) + part);
      text.erase(0, part.size());
      firstLine = false;
    }
  }
  line(out,
       "  " + sjis::lit("発生: その行が一度でも出る確率。表示: その行の文が諸相の行に出る確率。"));
}

}  // namespace

std::string statsText(const CreatureStats& s, const CreatureTemplate& tmpl,
                      const BuiltInTables& tables, const StatsSubject& subject) {
  std::string out;
  // A name of 56 columns leaves four for the digits of the two numbers together.
  line(out, cut(printable(subject.name), 56) + "  (" + sjis::lit("カテゴリー ") +
                std::to_string(subject.category) + ", ID " + std::to_string(subject.id) + ")");
  line(out, s.chaos ? "Exact distributions from the dice (not sampled), chaos roll included."
                    : "Exact distributions from the dice (not sampled), without the chaos roll.");
  line(out, "");
  line(out,
       std::string(kLabelWidth, ' ') + "     min     max    mean      sd  median      p5     p95");

  heading(out, "能力値");
  for (int k = 0; k < kCharacteristics; ++k)
    row(out, "  " + tables.charLabel[k], s.characteristics[k]);
  row(out, "  " + tables.charLabel[10], s.magicPoints);
  row(out, "  " + tables.charLabel[11], s.fatiguePoints);
  row(out, "  " + tables.charLabel[12], s.hitPoints);
  row(out, "  " + tables.charLabel[13], s.dexStrikeRank);
  row(out, "  " + sjis::lit("基本SR"), s.baseStrikeRank);

  heading(out, "ダメージボーナス");
  if (!s.damageBonusUnavailable.empty()) {
    line(out, "  not computed: " + s.damageBonusUnavailable);
  } else {
    std::vector<std::string> items;
    for (const DamageBonusChance& c : s.damageBonus) {
      // Leading blanks are dropped, and a text of nothing but blanks is shown as no bonus.
      const std::size_t first = c.text.find_first_not_of(' ');
      const std::string text =
          first == std::string::npos ? sjis::lit("なし") : c.text.substr(first);
      items.push_back(text + " " + percentText(c.probability));
    }
    wrapped(out, items);
  }
  line(out, "");

  std::vector<std::vector<std::string>> charts;
  for (int k = 0; k < kCharacteristics; ++k)
    charts.push_back(histogram(tables.charLabel[k], s.characteristics[k]));
  charts.push_back(histogram(tables.charLabel[12], s.hitPoints));
  histograms(out, charts);

  line(out,
       std::string(kLabelWidth, ' ') + "     min     max    mean      sd  median      p5     p95");
  heading(out, "身体部位　近接　発射");
  const float table = roundHalfEven(tmpl.bodyType);
  // Checked before the cast to an index; NaN fails both comparisons. Without a known table the
  // locations are still listed, with the texts of a default row.
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  for (std::size_t r = 0; r < s.locations.size(); ++r) {
    const HitLocationRow loc =
        knownTable ? tables.hitLocation[static_cast<int>(table)][r + 1] : HitLocationRow{};
    // Comes to 20 columns, so the suffix " ap" or " hp" still fits in the label's 24.
    const std::string label = "  " + padRight(loc.name, 6) + " " + padRight(loc.melee, 5) + " " +
                              padRight(loc.missile, 5);
    row(out, label + " ap", s.locations[r].armour);
    row(out, label + " hp", s.locations[r].hitPoints);
  }

  heading(out, "技能の修正値");
  for (int k = 0; k < 7; ++k)
    row(out, "  " + tables.skillCategoryName[k + 1], s.categoryModifiers[k]);

  if (!s.skills.empty()) heading(out, "技能");
  // The template's skills run parallel to the statistics' by index, and so do the weapons below.
  for (std::size_t i = 0; i < s.skills.size(); ++i) {
    const float n = roundHalfEven(tmpl.skills[i].skillNumber);
    const std::string name = n >= 0 && n <= 35 ? tables.skillName[static_cast<int>(n)] : "?";
    row(out, "  " + name, s.skills[i]);
  }

  if (!s.weapons.empty()) heading(out, "武器");
  for (std::size_t i = 0; i < s.weapons.size(); ++i) {
    // The name comes from the template, so its control bytes are replaced before it can reach a
    // terminal.
    const std::string name = "  " + padRight(printable(tmpl.weapons[i].weaponName), 16) + " ";
    const WeaponStats& w = s.weapons[i];
    row(out, name + "SR", w.strikeRank);
    row(out, name + "a%", w.attack);
    row(out, name + "p%", w.parry);
    row(out, name + "ap", w.armour);
  }
  line(out, "");
  chaosSection(out, s);
  // Converted only now, because most full-width characters take three bytes in UTF-8 and every
  // byte count used as a width would be wrong.
  return sjis::toUtf8(out, sjis::Invalid::Replacement);
}

}  // namespace bestiaron::stats
