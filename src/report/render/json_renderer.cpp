// The JSON lines of a roll.
#include "report/render/json_renderer.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <utility>

#include "report/render/explanation_json.h"
#include "report/render/json_writer.h"

// The line also in a version built for AVX2, taken where the processor has
// it, as the random source's blocks are: a piece's block of 32 bytes is one
// move instead of two there, and a line is some 45 of them. The same bytes
// either way. Where GCC cannot build it (or BESTIARON_JSON_WIDE is defined
// 0) there is one version.
#ifndef BESTIARON_JSON_WIDE
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BESTIARON_JSON_WIDE 1
#else
#define BESTIARON_JSON_WIDE 0
#endif
#endif

namespace bestiaron {

namespace {

using Report = IndividualReport;
using Special = JsonLinePlan::Special;

std::string range(const D20Range& r) {
  if (r.from <= 0) return "null";
  return "[" + std::to_string(r.from) + "," + std::to_string(r.to) + "]";
}

}  // namespace

void JsonLinesRenderer::beginRoll(const RollInfo& roll, std::string& /*out*/) {
  kindNumber_ = 0;
  seed_ = roll.seed;
}

// The members of a line, in order: what the kind gives is written into the
// plan here, what the individual gives is read from its report by each line.
void JsonLinesRenderer::beginKind(const KindReport& kind, std::string& /*out*/) {
  ++kindNumber_;
  indexInKind_ = 0;
  planSeed_ = seed_;
  makePlan(plan_, kind, Steady::None);
  armourPlanMade_ = steadyPlanMade_ = false;
}

void JsonLinesRenderer::makePlan(JsonLinePlan& p, const KindReport& kind, Steady steady) {
  p.clear();
  p.open("", '{');
  p.integer("seed", planSeed_);
  p.value(
      "index", [](const Report& r) -> auto& { return r.number; });
  p.integer("category", kind.category);
  p.integer("id", kind.id);
  p.text("name", kind.name.utf8());
  p.open("characteristics", '{');
  for (std::size_t i = 0; i < kCharacteristics; ++i)
    p.value(
        kCharacteristicNames[i], [i](const Report& r) -> auto& { return r.creature.charValue[i]; });
  p.close('}');
  p.value(
      "magicPoints", [](const Report& r) -> auto& { return r.creature.magicPoints; });
  p.value(
      "fatiguePoints", [](const Report& r) -> auto& { return r.creature.fatiguePoints; });
  p.value(
      "hitPoints", [](const Report& r) -> auto& { return r.creature.hitPoints; });
  p.value(
      "dexStrikeRank", [](const Report& r) -> auto& { return r.creature.dexStrikeRank; });
  p.value(
      "baseStrikeRank", [](const Report& r) -> auto& { return r.creature.baseStrikeRank; });
  p.alwaysSpecial("damageBonus", Special::DamageBonus);
  p.open("move", '[');
  for (const ReportText& move : kind.move) p.text("", move.utf8());
  p.close(']');
  p.open("hitLocations", '[');
  for (std::size_t k = 0; k < kind.locations.size(); ++k) {
    const KindLocation& l = kind.locations[k];
    p.open("", '{');
    p.text("name", l.name.utf8());
    p.text("melee", l.melee.utf8());
    p.text("missile", l.missile.utf8());
    p.literal("meleeRange", range(l.meleeRange));
    p.literal("missileRange", range(l.missileRange));
    if (steady != Steady::None)
      p.number("armour", kind.creatureTemplate->locationArmour[k]);
    else
      p.value(
          "armour", [k](const Report& r) -> auto& { return r.locationArmour[k]; });
    p.value(
        "hitPoints", [k](const Report& r) -> auto& { return r.creature.locationHp[k]; });
    p.close('}');
  }
  p.close(']');
  p.open("categoryModifiers", '[');
  for (std::size_t k = 0; k < kind.categoryNames.size(); ++k) {
    p.open("", '{');
    p.text("name", kind.categoryNames[k].utf8());
    p.value(
        "value", [k](const Report& r) -> auto& { return r.creature.categoryModifier[k]; });
    p.close('}');
  }
  p.close(']');
  p.open("skills", '[');
  for (std::size_t k = 0; k < kind.skills.size(); ++k) {
    p.open("", '{');
    p.number("number", kind.skills[k].number);
    p.text("name", kind.skills[k].name.utf8());
    p.value(
        "value", [k](const Report& r) -> auto& { return r.creature.skillValue[k]; });
    p.close('}');
  }
  p.close(']');
  p.open("weapons", '[');
  for (std::size_t k = 0; k < kind.weapons.size(); ++k) {
    p.open("", '{');
    p.text("name", kind.weapons[k].name.utf8());
    p.text("damage", kind.weapons[k].damage.utf8());
    p.value(
        "strikeRank", [k](const Report& r) -> auto& { return r.weapons[k].strikeRank; });
    p.value(
        "attack", [k](const Report& r) -> auto& { return r.weapons[k].attack; });
    p.value(
        "parry", [k](const Report& r) -> auto& { return r.weapons[k].parry; });
    p.value(
        "armour", [k](const Report& r) -> auto& { return r.weapons[k].armour; });
    p.close('}');
  }
  p.close(']');
  p.open("chaos", '{');
  p.alwaysSpecial("lines", Special::ChaosLines);
  p.open("bonus", '{');
  if (steady == Steady::ArmourAndNoBonus) {
    p.integer("armour", 0);
    for (std::size_t i = 0; i < kCharacteristics; ++i) p.integer(kCharacteristicNames[i], 0);
  } else {
    p.value(
        "armour", [](const Report& r) -> auto& { return r.chaosBonus[0]; });
    for (std::size_t i = 0; i < kCharacteristics; ++i)
      p.value(
          kCharacteristicNames[i], [i](const Report& r) -> auto& { return r.chaosBonus[i + 1]; });
  }
  p.close('}');
  p.close('}');
  p.open("description", '[');
  for (const ReportText& line : kind.description) p.text("", line.utf8());
  p.close(']');
  p.integer("kind", kindNumber_);
  p.alwaysSpecial("kindIndex", Special::KindIndex);
  p.literal("chaosRoll", kind.chaosRoll ? "true" : "false");
  p.special("explain", Special::Explanation);
  p.close('}');
  p.raw("\n");
  p.done();
}

std::string JsonLinesRenderer::bonusJson(std::string_view bonus) {
  if (bonus.empty()) return "null";
  std::string json;
  json::appendString(json, bonus);
  return json;
}

std::vector<JsonLinesRenderer::BonusJson>::iterator JsonLinesRenderer::addBonus(
    const IndividualReport& ind) {
  BonusJson b{ind.creature.damageBonus, bonusJson(ind.damageBonusText()), 0};
  b.size = b.json.size();
  b.json.append(kPadding, '\0');
  if (bonusJson_.size() >= kKnownBonuses) {
    extraBonus_ = std::move(b);
    return bonusJson_.end();
  }
  return bonusJson_.insert(bonusJson_.end(), std::move(b));
}

void JsonLinesRenderer::makePadded(PaddedJson& json, std::string_view utf8) {
  json::appendString(json.json, utf8);
  json.size = json.json.size();
  json.json.append(kPadding, '\0');
}

// True when every location's armour is the template's (no chaos bonus to
// armour, nearly every individual): the same text as the value would write,
// a whole float equal to another having the same text, 0 and -0 alike.
bool JsonLinesRenderer::templateArmour(const KindReport& kind, const IndividualReport& ind) {
  const float* armour = kind.creatureTemplate->locationArmour.data();
  const float* shown = ind.locationArmour.data();
  // Four rows at a time, the last four with the rows past the kind's masked
  // out (both arrays hold kMaxLocations, a multiple of four); NaN is unequal.
  static_assert(kMaxLocations % 4 == 0);
  const std::size_t rows = std::min(kind.locations.size(), std::size_t{kMaxLocations});
#if defined(__SSE2__)
  std::size_t r = 0;
  for (; r + 4 <= rows; r += 4)
    if (_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(shown + r), _mm_loadu_ps(armour + r))) != 0)
      return false;
  if (r == rows) return true;
  const int unequal =
      _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(shown + r), _mm_loadu_ps(armour + r)));
  return (unequal & ((1 << (rows - r)) - 1)) == 0;
#else
  for (std::size_t r = 0; r < rows; ++r)
    if (!(shown[r] == armour[r])) return false;
  return true;
#endif
}

// The bonus of the line before first (a roll's bonuses come in runs), then
// the others; compared a byte at a time, since a bonus is a few bytes and a
// call of memcmp costs more than they do.
std::vector<JsonLinesRenderer::BonusJson>::iterator JsonLinesRenderer::findBonus(
    const std::string& text) {
  // Read once: a compare of chars may alias anything, the string's own
  // pointer and size among them.
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  auto same = [bytes, size](const BonusJson& known) {
    if (known.text.size() != size) return false;
    const char* k = known.text.data();
    // Two words, the second ending at the end, for a bonus of 4 to 16 bytes
    // (generation's are four or more: " 1d4").
    auto sameWord = [k, bytes](std::size_t at, auto word) {
      decltype(word) x, y;
      std::memcpy(&x, k + at, sizeof x);
      std::memcpy(&y, bytes + at, sizeof y);
      return x == y;
    };
    if (size >= 8 && size <= 16)
      return sameWord(0, std::uint64_t{}) && sameWord(size - 8, std::uint64_t{});
    if (size >= 4 && size < 8)
      return sameWord(0, std::uint32_t{}) && sameWord(size - 4, std::uint32_t{});
    return std::memcmp(k, bytes, size) == 0;
  };
  const std::size_t count = bonusJson_.size();
  BonusJson* const known = bonusJson_.data();
  if (lastBonus_ < count && same(known[lastBonus_]))
    return bonusJson_.begin() + static_cast<std::ptrdiff_t>(lastBonus_);
  for (std::size_t b = 0; b < count; ++b)
    if (same(known[b])) {
      lastBonus_ = b;
      return bonusJson_.begin() + static_cast<std::ptrdiff_t>(b);
    }
  return bonusJson_.end();
}

bool JsonLinesRenderer::processorIsWide() {
#if BESTIARON_JSON_WIDE
  return __builtin_cpu_supports("avx2") != 0;
#else
  return false;
#endif
}

#if BESTIARON_JSON_WIDE
__attribute__((target("avx2"))) void JsonLinesRenderer::writeWide(const KindReport& kind,
                                                                  const IndividualReport& ind,
                                                                  std::string& out) {
  writeLine<true>(kind, ind, out);
}
#endif

void JsonLinesRenderer::individual(const KindReport& kind, const IndividualReport& ind,
                                   std::string& out) {
#if BESTIARON_JSON_WIDE
  if (wide_) {
    writeWide(kind, ind, out);
    return;
  }
#endif
  writeLine<false>(kind, ind, out);
}

template <bool kWide>
void JsonLinesRenderer::writeLine(const KindReport& kind, const IndividualReport& ind,
                                  std::string& out) {
  json::Cursor line(out, lineBuffer_);
  JsonLinePlan* plan = &plan_;
  if (indexInKind_ >= kSteadyPlanAfter && templateArmour(kind, ind)) {
    // A bonus of 0 (or -0) is written "0", as the plan writes it.
    // Eight at a time; NaN is unequal.
    static_assert(std::tuple_size_v<decltype(ind.chaosBonus)> == 8);
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    const bool noBonus = _mm_movemask_ps(_mm_or_ps(
                             _mm_cmpneq_ps(_mm_loadu_ps(ind.chaosBonus.data()), zero),
                             _mm_cmpneq_ps(_mm_loadu_ps(ind.chaosBonus.data() + 4), zero))) == 0;
#else
    const bool noBonus =
        std::all_of(ind.chaosBonus.begin(), ind.chaosBonus.end(), [](float b) { return b == 0; });
#endif
    JsonLinePlan& steady = noBonus ? steadyPlan_ : armourPlan_;
    bool& made = noBonus ? steadyPlanMade_ : armourPlanMade_;
    if (!made) {
      makePlan(steady, kind, noBonus ? Steady::ArmourAndNoBonus : Steady::Armour);
      made = true;
    }
    plan = &steady;
  }
  // Made part of the plan's loop (always_inline): called on its own, with
  // the registers it keeps, it cost more than most of what it writes.
  plan->write<kWide>(
      line, ind,
      [&](json::Cursor & line, Special special,
          std::string_view key) __attribute__((always_inline)) {
        switch (special) {
          case Special::DamageBonus: {
            // A roll holds a few bonuses ("1d4", "2d6"), each escaped once and
            // found by the text generation wrote, its blanks and all.
            const std::string& text = ind.creature.damageBonus;
            auto known = findBonus(text);
            if (known == bonusJson_.end()) {
              known = addBonus(ind);
              if (known == bonusJson_.end()) {  // one too many to keep
                line.raw(std::string_view(extraBonus_.json.data(), extraBonus_.size));
                break;
              }
            }
            line.advance(json::copyBlocks(line.reserve(known->size + kPadding), known->json.data(),
                                          known->size));
            break;
          }
          case Special::ChaosLines:
            line.raw('[');
            for (int k = 0; k < ind.chaosLineCount; ++k) {
              if (k > 0) line.raw(',');
              const std::string& utf8 = ind.chaosLines[static_cast<std::size_t>(k)].utf8();
              const int index = ind.chaosLineIndex[static_cast<std::size_t>(k)];
              if (index < 0) {
                line.string(utf8);
                continue;
              }
              // A line of the table, escaped once.
              const auto at = static_cast<std::size_t>(index);
              if (at >= chaosJson_.size()) chaosJson_.resize(at + 1);
              PaddedJson& json = chaosJson_[at];
              if (json.size == 0) makePadded(json, utf8);
              line.advance(json::copyBlocks(line.reserve(json.size + kPadding), json.json.data(),
                                            json.size));
            }
            line.raw(']');
            break;
          case Special::KindIndex:
            line.advance(kindIndexText_.put(line.reserve(json::CountText::kRoom), ++indexInKind_));
            break;
          case Special::Explanation:
            if (ind.explanation == nullptr) break;
            line.raw(key);
            appendExplanationJson(line.string(), kind, ind, *ind.explanation);
            break;
        }
      });
}

}  // namespace bestiaron
