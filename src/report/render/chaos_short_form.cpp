// Short forms of the chaos features, row by row of the chaos table.
#include "report/render/chaos_short_form.h"

#include <array>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "chaos/chaos_lines.h"
#include "library/creature_template.h"
#include "report/render/json_writer.h"
#include "text/codec.h"
#include "text/display_width.h"

namespace bestiaron {

namespace {

// The short form of the rows that start at `low`: pieces[0] + value of
// slot[0] + pieces[1] + value of slot[1] + pieces[2], the values in ASCII
// digits. The slots are those of the table's own row; a row missing here is
// a raise (its short form is its amount).
struct ShortRow {
  int low;
  std::array<const char*, 3> piece;
};

// Each low must equal the low of a row in the chaos table exactly, since the search is by
// equality. A text feature whose low is not here would be taken for a raise.
constexpr ShortRow kShortRows[] = {
    {19, {"酸(", "POT)1日", "回"}},
    {21, {"火(3D6)1日", "回", ""}},
    {23, {"高発火性", "", ""}},
    {25, {"忌まわしい外見-20%", "", ""}},
    {28, {"忌まわしい外見-30%", "", ""}},
    {30, {"忌まわしい外見-40%", "", ""}},
    {31, {"体表に毒(", "POT)", ""}},
    {40, {"呪文吸収2MP", "", ""}},
    {43, {"呪文吸収4MP", "", ""}},
    {45, {"呪文吸収", "MP", ""}},
    {46, {"呪文反射2MP", "", ""}},
    {49, {"呪文反射4MP", "", ""}},
    {51, {"呪文反射", "MP", ""}},
    {52, {"精霊の復讐", "", ""}},
    {55, {"移動+", "m/SR", ""}},
    {57, {"死ぬと爆発", "D6", ""}},
    {59, {"再生2D6-5HP/R", "", ""}},
    {66, {"移動時に叫び声", "", ""}},
    {68, {"玉石", "ペニー", ""}},
    {70, {"玉石", "ペニー", ""}},
    {71, {"悪臭(CON5倍)", "", ""}},
    {73, {"恐ろしい姿(POW5倍)", "", ""}},
    {75, {"敵を惑わす", "", ""}},
    {77, {"付属器官", "", ""}},
    {87, {"諸相2倍", "", ""}},
    {89, {"無傷の部位1か所", "", ""}},
    {90, {"魅集", "", ""}},
    {91, {"DEXmの跳躍", "", ""}},
    {93, {"催眠(INT5倍)", "", ""}},
    {95, {"無害な外見", "", ""}},
};

// A linear search is enough, because formOf() keeps its result and asks once for each line. Null
// means that the row has no short form here.
const ShortRow* shortRowOf(int low) {
  for (const ShortRow& r : kShortRows)
    if (r.low == low) return &r;
  return nullptr;
}

// Slot k puts its number between piece[k] and piece[k + 1], and a slot with a negative roll puts
// nothing there. For the row at 45, a slot 0 that reads a value of 6 gives "呪文吸収6MP".
std::string shortText(const ChaosRow& row, const ShortRow& form, const std::array<int, 2>& value) {
  std::string out = form.piece[0];
  for (int k = 0; k < 2; ++k) {
    const ChaosSlot& slot = row.slot[static_cast<std::size_t>(k)];
    if (slot.roll >= 0) out += std::to_string(value[static_cast<std::size_t>(slot.roll)]);
    out += form.piece[static_cast<std::size_t>(k + 1)];
  }
  return out;
}

}  // namespace

std::string_view chaosBonusName(int index) {
  // An index outside the names gives an empty view instead of reading past the table.
  return index >= 0 && index < static_cast<int>(kChaosBonusNames.size())
             ? kChaosBonusNames[static_cast<std::size_t>(index)]
             : std::string_view();
}

// Makes a line's form on first use and keeps it. `index` is not checked, so it must be a line of
// chaosLines(). forms_ gets its full size once and never grows, so references to its entries stay
// valid. The method is const but fills mutable members, so threads must not share one object
// without a lock.
const ChaosShortForms::Form& ChaosShortForms::formOf(int index) const {
  const ChaosLines& lines = chaosLines();
  if (forms_.empty()) forms_.resize(static_cast<std::size_t>(lines.lineCount()));
  Form& f = forms_[static_cast<std::size_t>(index)];
  if (f.made) return f;
  f.made = true;
  const ChaosLines::LineSource source = lines.sourceOf(index);
  const ChaosRow& row = chaosTable()[static_cast<std::size_t>(source.row)];
  // The numbers shown are the dice sums times the row's scale: a scale of 100 and a sum of 7 show
  // 700.
  const PreparedChaosRow& prepared = lines.row(source.row);
  const ShortRow* form = shortRowOf(row.low);
  if (row.effect == ChaosEffect::RollTwice)  // it leaves no line of its own
    f.whole = true;
  else if (row.effect == ChaosEffect::Bonus || form == nullptr)
    f.bonusIndex = row.bonusIndex;
  else
    f.text =
        shortText(row, *form, {prepared.scale[0] * source.sum0, prepared.scale[1] * source.sum1});
  // For a raise or a whole line the text is empty: the width is 0 and append() makes the output
  // itself.
  f.width = displayWidth(f.text);
  f.padded = f.text + std::string(kSlack, ' ');
  return f;
}

namespace {

// What append() shows without chaos features, then ChaosShortForms::kSlack
// blanks.
constexpr char kNonePadded[] = "なし                ";
static_assert(sizeof kNonePadded - 1 == kNoChaosFeatures.size() + ChaosShortForms::kSlack &&
              std::string_view(kNonePadded, kNoChaosFeatures.size()) == kNoChaosFeatures);
constexpr std::size_t kNoneColumns = 4;  // two full-width characters

}  // namespace

// Answers from kept strings only where one view can hold the whole result; each false sends the
// caller to append(). The views point into this object or a constant, so they outlive the call.
bool ChaosShortForms::shown(const IndividualReport& individual, std::string_view& text,
                            std::size_t& width) const {
  if (individual.chaosLineCount == 0) {
    text = std::string_view(kNonePadded, kNoChaosFeatures.size());
    width = kNoneColumns;
    return true;
  }
  const int index = individual.chaosLineIndex[0];
  if (individual.chaosLineCount != 1 || index < 0) return false;
  const auto at = static_cast<std::size_t>(index);
  // The kept form is tried first; the size check also covers forms_ while it is still empty.
  const Form& form = at < forms_.size() && forms_[at].made ? forms_[at] : formOf(index);
  if (form.whole) return false;
  // No raise but the line's own: append() shows the others after it. The
  // raises that are not 0, as bits (NaN is not 0 either).
  const std::array<float, 8>& bonus = individual.chaosBonus;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const auto raised = static_cast<unsigned>(
      _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(bonus.data()), zero)) |
      _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(bonus.data() + 4), zero)) << 4);
#else
  unsigned raised = 0;
  for (unsigned k = 0; k < 8; ++k) raised |= static_cast<unsigned>(bonus[k] != 0) << k;
#endif
  if (form.bonusIndex < 0) {
    if (raised != 0) return false;
    text = std::string_view(form.padded.data(), form.text.size());
    width = form.width;
    return true;
  }
  // Exactly the line's own raise may be set: for bonusIndex 3 the bits must be 8. A further raise,
  // or an own raise of 0, is left to append().
  if (raised != 1u << form.bonusIndex) return false;
  const float amount = bonus[static_cast<std::size_t>(form.bonusIndex)];
  // The range is checked before the conversion to int, which is undefined for NaN or a float too
  // large; the negated test turns NaN away too.
  if (!(amount >= 1 && amount < kRaisesKept) ||
      amount != static_cast<float>(static_cast<int>(amount)))
    return false;
  if (raises_.empty()) raises_.resize(8 * kRaisesKept);
  // Eight runs of kRaisesKept amounts: entry 2 raised by 7 is at 207, and the last, entry 7 by 99,
  // at 799.
  std::string& raise =
      raises_[static_cast<std::size_t>(form.bonusIndex * kRaisesKept + static_cast<int>(amount))];
  // Empty means not made yet, as a made one holds at least its kSlack blanks.
  if (raise.empty()) {
    raise = std::string(chaosBonusName(form.bonusIndex)) + '+';
    json::appendNumber(raise, amount);
    raise.append(kSlack, ' ');
  }
  // Raises are ASCII: a column a byte.
  width = raise.size() - kSlack;
  text = std::string_view(raise.data(), width);
  return true;
}

// RollTwice lines are left out of the map, so a text found here never leads to a form marked
// whole.
const ChaosShortForms::Form* ChaosShortForms::formOf(const std::string& text) const {
  if (byText_.empty()) {
    const ChaosLines& lines = chaosLines();
    for (int i = 0; i < lines.lineCount(); ++i) {
      if (chaosTable()[static_cast<std::size_t>(lines.sourceOf(i).row)].effect ==
          ChaosEffect::RollTwice)
        continue;
      byText_.emplace(lines.line(i), i);  // the first line of a text keeps it
    }
  }
  const auto found = byText_.find(text);
  return found == byText_.end() ? nullptr : &formOf(found->second);
}

std::size_t ChaosShortForms::append(const IndividualReport& individual, std::string& out) const {
  static const std::size_t kNoneWidth = displayWidth(kNoChaosFeatures);
  if (individual.chaosLineCount == 0) {
    out += kNoChaosFeatures;
    return kNoneWidth;
  }
  // Raises and separators are ASCII: a column a byte.
  std::size_t width = 0;
  // Raises already written. The amount comes from chaosBonus and not from the line, so two lines
  // that raise the same entry must show it once.
  std::array<bool, 8> shown{};
  bool first = true;
  auto separate = [&] {
    if (!first) {
      out += ", ";
      width += 2;
    }
    first = false;
  };
  auto raise = [&](int index) {
    const float amount = individual.chaosBonus[static_cast<std::size_t>(index)];
    // Returns before separate(), so that a skipped raise leaves no stray comma.
    if (shown[static_cast<std::size_t>(index)] || amount == 0) return;
    shown[static_cast<std::size_t>(index)] = true;
    separate();
    // Taken after separate(), which has counted its own two columns already.
    const std::size_t from = out.size();
    out += chaosBonusName(index);
    if (amount > 0) out += '+';
    json::appendNumber(out, amount);
    width += out.size() - from;
  };
  for (int k = 0; k < individual.chaosLineCount; ++k) {
    const ChaosLineText& line = individual.chaosLines[static_cast<std::size_t>(k)];
    const int index = individual.chaosLineIndex[static_cast<std::size_t>(k)];
    const Form* form = index >= 0 ? &formOf(index) : formOf(line.sjis());
    if (form == nullptr || form->whole) {
      // A line the table cannot give: shown whole rather than lost.
      separate();
      const std::size_t from = out.size();
      sjis::appendUtf8(out, line.sjis(), sjis::Invalid::Screen);
      width += displayWidth(std::string_view(out).substr(from));
    } else if (form->bonusIndex >= 0) {
      raise(form->bonusIndex);
    } else {
      separate();
      out += form->text;
      width += form->width;
    }
  }
  // Raises of rolls whose lines a later roll replaced: their effect stays.
  for (int index = 0; index < 8; ++index) raise(index);
  // Reached with lines present when each of them is a raise whose amount is 0, so that the result
  // is never blank.
  if (first) {
    out += kNoChaosFeatures;
    width += kNoneWidth;
  }
  return width;
}

// The view points to a kept text or into `scratch`; in the second case it holds only until
// `scratch` changes.
std::string_view ChaosShortForms::padded(const IndividualReport& individual, std::string& scratch,
                                         std::size_t& width) const {
  std::string_view text;
  if (shown(individual, text, width)) return text;
  scratch.clear();
  width = append(individual, scratch);
  // The size is taken before the blanks are added, so that they lie past the view's end and are
  // not part of it.
  const std::size_t size = scratch.size();
  scratch.append(kSlack, ' ');
  return std::string_view(scratch).substr(0, size);
}

}  // namespace bestiaron
