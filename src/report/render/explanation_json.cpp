// The explanation as JSON, written as nlohmann's dump() writes the same
// object (compact, members in this order).
//
// Most of an explanation is the same for every individual of a kind: the
// member names, the kind's texts (escaped), the template's dice, shares,
// armour, percentages and weapon numbers, the rules of each value. One walk
// over the explanation (writeExplanation) writes it through one of three
// writers: Writer writes every piece; Planner, on a kind's second
// individual, keeps the pieces of the kind as bytes with a step for each of
// the individual's own values between them; Replay, for the individuals
// after it, copies those bytes and writes only the individual's values. The
// pieces and the values come from the same walk, so they cannot disagree;
// a walk that does not meet the plan's steps (an explanation not made as the
// plan's was) is written again by Writer.
#include "report/render/explanation_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "chaos/chaos_table.h"
#include "report/render/json_writer.h"

namespace bestiaron {

namespace {

// The bytes of a kind's explanation that are the same for every individual,
// with a step for each of the individual's values between them.
struct ExplanationPlan {
  // End: the step after the last value, which no value meets.
  enum class Value : std::uint8_t { Number, Integer, Flag, Numbers, Whole, End };
  struct Step {
    std::uint32_t piece = 0;  // the bytes before the value, in bytes
    std::uint32_t size = 0;
    Value value = Value::End;
  };
  // Pieces are copied in blocks of kCopy bytes, the last of which may read
  // past the piece's end (the bytes end in as much padding) and write past
  // it (written over by what follows).
  static constexpr std::size_t kCopy = 32;
  // The most bytes a value of a step writes through the pointer; an array
  // of up to kFewNumbers numbers (a characteristic's faces) as many as its
  // numbers and their commas and brackets, a longer one through a Writer.
  static constexpr std::size_t kValueBytes = 32;
  static constexpr std::size_t kFewNumbers = 8;
  static constexpr std::size_t kNumbersBytes = kFewNumbers * (kValueBytes + 1) + 1;
  std::string bytes;
  std::vector<Step> steps;  // the last one, of End, before the last bytes
  // The most an explanation writes through the pointer: every piece and
  // value, and one block's overrun.
  std::size_t room = 0;
};

// What the explanation of an individual was made of, by address (see
// Explanation::kind).
struct KindKey {
  const KindReport* kind = nullptr;
  const CreatureTemplate* creatureTemplate = nullptr;
  const GenerationPlan* plan = nullptr;
  const GameRules* rules = nullptr;
  bool operator==(const KindKey&) const = default;
};

// A fractional value costs a few thousand instructions to write as dump()
// does (shortest decimal, then the check of Grisu2's choice), and a roll
// writes the same few again and again (a location's share, the products of
// the usual hit points, halves): their texts are kept, each in one of the
// two slots its bits hash to (the one it was put in last first), with the
// cursor's buffer and the plan of the kind, from one individual to the next.
struct JsonMemory final : ExplanationWriterMemory {
  struct Fraction {
    std::uint32_t bits = 0;
    std::uint8_t size = 0;  // 0 for an empty slot
    char text[32];
  };
  static constexpr int kSlotBits = 10;
  std::array<Fraction, std::size_t{1} << kSlotBits> fractions{};
  std::string buffer;
  std::string planBuffer;     // the planner's cursor's
  std::string scratchBuffer;  // a chaos roll's cursor's
  // A chaos roll's JSON is the same for the same roll, and a roll of 1D100
  // on a table of a hundred rows meets the same few again and again: each
  // is kept in the slot its roll hashes to.
  struct ChaosRollJson {
    ChaosRollStep step{};
    bool made = false;
    std::string json;
  };
  static constexpr int kRollSlotBits = 8;
  std::array<ChaosRollJson, std::size_t{1} << kRollSlotBits> chaosRolls{};
  // The kind of the individual written last, and the kind whose plan is
  // made (a kind's plan is made on its second individual in a row, so that
  // an encounter of many kinds of one individual each makes none).
  KindKey last;
  KindKey planned;
  ExplanationPlan plan;

  // The first of the two slots of `bits`.
  Fraction* slots(std::uint32_t bits) {
    const std::uint32_t slot = (bits * 0x9E3779B1u) >> (32 - kSlotBits);  // Fibonacci hashing
    return &fractions[slot & ~1u];
  }
  const Fraction* kept(std::uint32_t bits) {
    const Fraction* f = slots(bits);
    if (f[0].bits == bits && f[0].size != 0) return &f[0];
    if (f[1].bits == bits && f[1].size != 0) return &f[1];
    return nullptr;
  }
  // The slot for a text of `bits` that is not kept: the first, whose text
  // moves to the second.
  Fraction& slotFor(std::uint32_t bits) {
    Fraction* f = slots(bits);
    f[1] = f[0];
    return f[0];
  }
  ChaosRollJson& rollSlot(const ChaosRollStep& step) {
    std::uint32_t h = static_cast<std::uint32_t>(step.result);
    for (const int v :
         {step.depth, step.sides, step.row, step.value[0], step.value[1], step.bonusIndex})
      h = h * 0x9E3779B1u + static_cast<std::uint32_t>(v);
    std::uint32_t bonus;
    std::memcpy(&bonus, &step.bonus, sizeof bonus);
    h = (h ^ bonus) * 0x9E3779B1u;
    return chaosRolls[h >> (32 - kRollSlotBits)];
  }
};

JsonMemory& jsonMemory(const Explanation& explanation) {
  // The type compared whole (JsonMemory is final): a comparison of two
  // pointers, where dynamic_cast walks the hierarchy in a call.
  ExplanationWriterMemory* held = explanation.writerMemory.get();
  auto* memory = held != nullptr && typeid(*held) == typeid(JsonMemory)
                     ? static_cast<JsonMemory*>(held)
                     : nullptr;
  if (memory == nullptr) {
    auto made = std::make_unique<JsonMemory>();
    memory = made.get();
    explanation.writerMemory = std::move(made);
  }
  return *memory;
}

// Writes every piece of the explanation, through json_writer's cursor (a
// piece costs a comparison and a copy, where the string's own append costs
// a call and a check of its own; a member name of a known length is a copy
// of fixed size). The pieces the walk gives are of two sorts: the kind's
// (raw, literal, name, word, kindNumber, kindInteger, kindText, kindFlag)
// and the individual's (number, integer, flag, numbers, whole).
class Writer {
 public:
  Writer(std::string& out, std::string& buffer, JsonMemory& memory)
      : memory_(memory), cursor_(out, buffer) {}

  void raw(char c) { cursor_.raw(c); }
  void raw(std::string_view bytes) { cursor_.raw(bytes); }
  template <std::size_t N>
  void literal(const char (&bytes)[N]) {
    cursor_.literal(bytes);
  }
  // `"name":`, after a comma when `comma`, made room for once.
  template <std::size_t N>
  void name(const char (&name)[N], bool comma) {
    char* p = cursor_.reserve(N + 3);
    *p = ',';
    p += comma;
    *p++ = '"';
    std::memcpy(p, name, N - 1);
    p += N - 1;
    *p++ = '"';
    *p++ = ':';
    cursor_.advance(p);
  }
  // One of this file's own names ("STR", "primary"), which need no escapes.
  void word(std::string_view ascii) {
    char* p = cursor_.reserve(ascii.size() + 2);
    *p++ = '"';
    std::memcpy(p, ascii.data(), ascii.size());
    p += ascii.size();
    *p++ = '"';
    cursor_.advance(p);
  }
  void kindNumber(float v) { number(v); }
  void kindInteger(std::int64_t v) { integer(v); }
  void kindText(std::string_view utf8) { text(utf8); }
  void kindFlag(bool v) { flag(v); }

  void integer(std::int64_t v) { cursor_.integer(v); }
  void number(float v) {
    std::int32_t whole;
    if (json::Cursor::smallWhole(v, whole))
      cursor_.integer(whole);
    else
      fraction(v);
  }
  void flag(bool v) {
    if (v)
      cursor_.literal("true");
    else
      cursor_.literal("false");
  }
  // An array of the individual's numbers (a characteristic's faces).
  void numbers(const std::vector<float>& values) {
    raw('[');
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) raw(',');
      number(values[i]);
    }
    raw(']');
  }
  // One roll of the chaos table, its JSON kept.
  void chaosRoll(const ChaosRollStep& step);
  // A value of the individual whose shape changes from one to the next (the
  // chaos rolls, the damage bonus's text or null), written by each(writer).
  template <class Each>
  void whole(Each each) {
    each(*this);
  }

  // A text of the individual's (a chaos line, a damage bonus).
  void text(std::string_view utf8) { cursor_.string(utf8); }

  // The fraction's text when it is kept: its slot, else null.
  const JsonMemory::Fraction* keptFraction(float v) const {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return memory_.kept(bits);
  }
  json::Cursor& cursor() { return cursor_; }

 private:
  void fraction(float v) {
    if (const JsonMemory::Fraction* kept = keptFraction(v)) return raw({kept->text, kept->size});
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    JsonMemory::Fraction& f = memory_.slotFor(bits);
    // The cursor writes a fraction into the string itself, where its text
    // is read back.
    const std::size_t before = cursor_.string().size();
    cursor_.number(v);
    const std::string& out = cursor_.string();
    const std::size_t size = out.size() - before;
    if (size <= sizeof f.text) {
      f.bits = bits;
      f.size = static_cast<std::uint8_t>(size);
      std::memcpy(f.text, out.data() + before, size);
    }
  }

  JsonMemory& memory_;
  json::Cursor cursor_;
};

// Walks the explanation as Writer would write it, keeping the kind's pieces
// in a plan's bytes (written by a Writer into them, so that they are the
// same bytes) and a step for each of the individual's values.
class Planner {
 public:
  Planner(ExplanationPlan& plan, JsonMemory& memory)
      : plan_(plan), bytes_(plan.bytes, memory.planBuffer, memory) {
    plan_.bytes.clear();
    plan_.steps.clear();
  }

  void raw(char c) { bytes_.raw(c); }
  void raw(std::string_view bytes) { bytes_.raw(bytes); }
  template <std::size_t N>
  void literal(const char (&bytes)[N]) {
    bytes_.literal(bytes);
  }
  template <std::size_t N>
  void name(const char (&name)[N], bool comma) {
    bytes_.name(name, comma);
  }
  void word(std::string_view ascii) { bytes_.word(ascii); }
  void kindNumber(float v) { bytes_.number(v); }
  void kindInteger(std::int64_t v) { bytes_.integer(v); }
  void kindText(std::string_view utf8) { bytes_.text(utf8); }
  void kindFlag(bool v) { bytes_.flag(v); }

  void number(float) { step(ExplanationPlan::Value::Number); }
  void integer(std::int64_t) { step(ExplanationPlan::Value::Integer); }
  void flag(bool) { step(ExplanationPlan::Value::Flag); }
  void numbers(const std::vector<float>&) { step(ExplanationPlan::Value::Numbers); }
  template <class Each>
  void whole(Each) {
    step(ExplanationPlan::Value::Whole);
  }

  // After the walk: the plan is ready.
  void done() {
    step(ExplanationPlan::Value::End);
    plan_.bytes.append(ExplanationPlan::kCopy, ' ');
    std::size_t arrays = 0;
    for (const ExplanationPlan::Step& s : plan_.steps)
      arrays += s.value == ExplanationPlan::Value::Numbers;
    plan_.room = plan_.bytes.size() + plan_.steps.size() * ExplanationPlan::kValueBytes +
                 arrays * ExplanationPlan::kNumbersBytes + ExplanationPlan::kCopy;
  }

 private:
  void step(ExplanationPlan::Value value) {
    const std::size_t end = bytes_.cursor().string().size();
    plan_.steps.push_back({static_cast<std::uint32_t>(pieceStart_),
                           static_cast<std::uint32_t>(end - pieceStart_), value});
    pieceStart_ = end;
  }

  ExplanationPlan& plan_;
  Writer bytes_;
  std::size_t pieceStart_ = 0;
};

// Walks the explanation of an individual of the plan's kind, copying the
// plan's pieces and writing the individual's values between them: the
// kind's pieces of the walk cost nothing. Room for the whole explanation is
// made at once, and numbers are written through a pointer of its own, the
// whole values of -99 to 999 from json_writer's table, kept fractions
// copied; the rest goes through the Writer.
class Replay {
 public:
  Replay(const ExplanationPlan& plan, Writer& writer)
      : bytes_(plan.bytes.data()),
        next_(plan.steps.data()),
        last_(plan.steps.data() + plan.steps.size() - 1),
        room_(plan.room),
        writer_(writer) {
    p_ = writer_.cursor().reserve(room_);
  }

  void raw(char) {}
  void raw(std::string_view) {}
  template <std::size_t N>
  void literal(const char (&)[N]) {}
  template <std::size_t N>
  void name(const char (&)[N], bool) {}
  void word(std::string_view) {}
  void kindNumber(float) {}
  void kindInteger(std::int64_t) {}
  void kindText(std::string_view) {}
  void kindFlag(bool) {}

  [[gnu::always_inline]] void number(float v) {
    if (step(ExplanationPlan::Value::Number)) put(v);
  }
  void numbers(const std::vector<float>& values) {
    if (!step(ExplanationPlan::Value::Numbers)) return;
    if (values.size() > ExplanationPlan::kFewNumbers) {
      through([&] { writer_.numbers(values); });
      return;
    }
    *p_++ = '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) *p_++ = ',';
      put(values[i]);
    }
    *p_++ = ']';
  }
  [[gnu::always_inline]] void put(float v) {
    int small;
    if (smallWhole(v, small)) {
      p_ = json::putSmall(p_, small);
      return;
    }
    otherNumber(v);
  }
  // `v` when it is a whole value of kSmallLow to kSmallHigh.
  static bool smallWhole(float v, int& small) {
#if defined(__SSE2__)
    // Truncated by the instruction itself, which gives INT_MIN for NaN and
    // beyond an int's range (where a conversion in C++ is undefined): one
    // range check of the integer in place of two comparisons of floats.
    small = _mm_cvttss_si32(_mm_set_ss(v));
    return static_cast<unsigned>(small) - static_cast<unsigned>(json::kSmallLow) <=
               static_cast<unsigned>(json::kSmallHigh - json::kSmallLow) &&
           static_cast<float>(small) == v;
#else
    // The range checked first: a float beyond an int's range must not be
    // converted to one. NaN fails both comparisons.
    if (!(v >= static_cast<float>(json::kSmallLow) && v <= static_cast<float>(json::kSmallHigh)))
      return false;
    small = static_cast<int>(v);
    return static_cast<float>(small) == v;
#endif
  }
  void integer(std::int64_t v) {
    if (!step(ExplanationPlan::Value::Integer)) return;
    p_ = json::Cursor::putInteger(p_, v);
  }
  void flag(bool v) {
    if (!step(ExplanationPlan::Value::Flag)) return;
    std::memcpy(p_, v ? "true\0\0\0" : "false\0\0", 8);
    p_ += v ? 4 : 5;
  }
  template <class Each>
  void whole(Each each) {
    if (!step(ExplanationPlan::Value::Whole)) return;
    through([&] { each(writer_); });
  }

  // After the walk: the plan's last bytes. False, with nothing sure of what
  // was written, when the walk did not follow the plan's steps.
  bool done() {
    if (next_ != last_) return false;
    p_ = copy(p_, bytes_ + last_->piece, last_->size);
    writer_.cursor().advance(p_);
    return true;
  }

 private:
  // The next step's piece copied, when the step is of `value`; else the
  // walk has left the plan, and no step after it is taken.
  [[gnu::always_inline]] bool step(ExplanationPlan::Value value) {
    const ExplanationPlan::Step& s = *next_;
    if (s.value != value) {
      next_ = &kLeft;
      return false;
    }
    ++next_;
    p_ = copy(p_, bytes_ + s.piece, s.size);
    return true;
  }
  [[gnu::noinline]] void otherNumber(float v) {
    std::int32_t whole;
    if (json::Cursor::smallWhole(v, whole)) {
      p_ = json::Cursor::putInteger(p_, whole);
    } else if (const JsonMemory::Fraction* kept = writer_.keptFraction(v)) {
      std::memcpy(p_, kept->text, sizeof kept->text);
      p_ += kept->size;
    } else {
      through([&] { writer_.number(v); });
    }
  }
  // What the Writer writes, after what was written through the pointer;
  // then room again for the rest.
  template <class Write>
  void through(Write write) {
    writer_.cursor().advance(p_);
    write();
    p_ = writer_.cursor().reserve(room_);
  }
  static char* copy(char* p, const char* from, std::size_t n) {
    constexpr std::size_t kCopy = ExplanationPlan::kCopy;
    std::size_t i = 0;
    do {
      std::memcpy(p + i, from + i, kCopy);
      i += kCopy;
    } while (i < n);
    return p + n;
  }

  static constexpr ExplanationPlan::Step kLeft{};  // of End
  const char* bytes_;
  const ExplanationPlan::Step* next_;
  const ExplanationPlan::Step* last_;
  std::size_t room_;
  Writer& writer_;
  char* p_;
};

// Writes the members of one object: key(...) writes the separator and the
// name, then the caller writes the value.
template <class Out>
class Members {
 public:
  explicit Members(Out& out) : out_(out) { out_.raw('{'); }
  // `name` is one of this file's own member names, which need no escapes:
  // `"name":` after the first, `,"name":` after the others.
  template <std::size_t N>
  Out& key(const char (&name)[N]) {
    out_.name(name, !first_);
    first_ = false;
    return out_;
  }
  // A name known only when the line is written (a characteristic's).
  Out& key(std::string_view name) {
    out_.raw(first_ ? std::string_view("\"") : std::string_view(",\""));
    first_ = false;
    out_.raw(name);
    out_.literal("\":");
    return out_;
  }
  void close() { out_.raw('}'); }

 private:
  Out& out_;
  bool first_ = true;
};

// An array of `count` elements, each written by each(i).
template <class Out, class Each>
void appendArray(Out& out, std::size_t count, Each each) {
  out.raw('[');
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out.raw(',');
    each(i);
  }
  out.raw(']');
}

const char* effectName(ChaosEffect effect) {
  switch (effect) {
    case ChaosEffect::Bonus:
      return "bonus";
    case ChaosEffect::Text:
      return "text";
    case ChaosEffect::Doubling:
      return "doubling";
    case ChaosEffect::RollTwice:
      return "rollTwice";
  }
  return "";
}

// "AP" for the armour bonus, "STR" to "APP" for the characteristics.
const char* bonusName(int index) { return index == 0 ? "AP" : kCharacteristicNames[index - 1]; }

void appendChaosRoll(Writer& out, const ChaosRollStep& step) {
  const ChaosRow& row = chaosTable()[static_cast<std::size_t>(step.row)];
  Members m(out);
  m.key("depth").integer(step.depth);
  m.key("sides").integer(step.sides);
  m.key("result").integer(step.result);
  Writer& range = m.key("range");
  range.raw('[');
  range.integer(row.low);
  range.raw(',');
  range.integer(row.high);
  range.raw(']');
  m.key("effect").word(effectName(row.effect));
  Writer& rolls = m.key("rolls");
  appendArray(rolls, static_cast<std::size_t>(row.rollCount), [&](std::size_t k) {
    Members roll(rolls);
    std::string dice;
    appendChaosDice(dice, row.dice[k]);
    roll.key("dice").text(dice);
    roll.key("value").integer(step.value[k]);
    roll.close();
  });
  if (step.bonusIndex >= 0) {
    Members b(m.key("bonus"));
    b.key("target").word(bonusName(step.bonusIndex));
    b.key("amount").number(step.bonus);
    b.close();
  } else {
    m.key("bonus").literal("null");
  }
  if (row.effect == ChaosEffect::RollTwice)
    m.key("text").literal("null");
  else
    m.key("text").text(chaosRollTextUtf8(step));
  m.close();
}

// Rolls are told apart by their bytes, which are all of their fields.
static_assert(sizeof(ChaosRollStep) == 8 * sizeof(int), "a ChaosRollStep without padding");

void Writer::chaosRoll(const ChaosRollStep& step) {
  JsonMemory::ChaosRollJson& kept = memory_.rollSlot(step);
  if (!kept.made || std::memcmp(&kept.step, &step, sizeof step) != 0) {
    kept.json.clear();
    {
      Writer roll(kept.json, memory_.scratchBuffer, memory_);
      appendChaosRoll(roll, step);
    }
    kept.step = step;
    kept.made = true;
  }
  raw(kept.json);
}

template <class Out>
void appendCharacteristic(Out& out, const CharacteristicExplanation& c) {
  Members m(out);
  m.key("count").kindNumber(c.count);
  m.key("sides").kindNumber(c.sides);
  m.key("addend").kindNumber(c.addend);
  m.key("multiplier").kindNumber(c.multiplier);
  m.key("faces").numbers(c.faces);
  m.key("diceSum").number(c.diceSum);
  m.key("chaosBonus").number(c.chaosBonus);
  m.key("value").number(c.value);
  m.close();
}

const char* influenceName(Influence influence) {
  switch (influence) {
    case Influence::Primary:
    case Influence::SubtractedPrimary:
      return "primary";
    case Influence::Secondary:
    case Influence::SubtractedSecondary:
      return "secondary";
    case Influence::None:
      break;
  }
  return "";
}

// The rule of one weapon value; `fixed` names a constant ("none" for attack,
// parry and armour, "fixed" for a strike rank).
template <class Out>
void appendWeaponValue(Out& out, const WeaponValueExplanation& v, const KindReport& kind,
                       const char* fixed) {
  Members m(out);
  m.key("term").kindNumber(v.term);
  switch (v.rule.rule) {
    case WeaponRule::Term:
      m.key("rule").word("term");
      break;
    case WeaponRule::Modifier:
      m.key("rule").word("modifier");
      m.key("category")
          .kindText(kind.categoryNames[static_cast<std::size_t>(v.rule.category - 1)].utf8());
      m.key("modifier").number(v.added);
      break;
    case WeaponRule::BaseStrikeRank:
      m.key("rule").word("baseStrikeRank");
      m.key("baseStrikeRank").number(v.added);
      break;
    case WeaponRule::DexStrikeRank:
      m.key("rule").word("dexStrikeRank");
      m.key("dexStrikeRank").number(v.added);
      break;
    case WeaponRule::Fixed:
      m.key("rule").word(fixed);
      break;
  }
  m.key("value").number(v.value);
  m.close();
}

template <class Out>
void appendChaos(Members<Out>& m, const Explanation& e) {
  m.key("chaos").whole([&](Writer& rolls) {
    appendArray(rolls, e.chaosRolls.size(),
                [&](std::size_t k) { rolls.chaosRoll(e.chaosRolls[k]); });
  });
}

template <class Out>
void appendCharacteristics(Members<Out>& m, const Explanation& e) {
  Members c(m.key("characteristics"));
  for (std::size_t i = 0; i < kCharacteristics; ++i)
    appendCharacteristic(c.key(kCharacteristicNames[i]), e.characteristics[i]);
  c.close();
}

template <class Out>
void appendDerivedValues(Members<Out>& m, const IndividualReport& r, const Explanation& e) {
  const auto& c = r.creature.charValue;
  {
    Members mp(m.key("magicPoints"));
    mp.key("POW").number(c[kPow]);
    mp.key("value").number(r.creature.magicPoints);
    mp.close();
  }
  {
    Members fp(m.key("fatiguePoints"));
    fp.key("STR").number(c[kStr]);
    fp.key("CON").number(c[kCon]);
    fp.key("value").number(r.creature.fatiguePoints);
    fp.close();
  }
  {
    Members hp(m.key("hitPoints"));
    hp.key("CON").number(c[kCon]);
    hp.key("SIZ").number(c[kSiz]);
    hp.key("half").number(e.hitPointHalf);
    hp.key("halfToEven").flag(e.halfToEven);
    hp.key("value").number(r.creature.hitPoints);
    hp.close();
  }
  {
    Members db(m.key("damageBonus"));
    db.key("STR").number(c[kStr]);
    db.key("SIZ").number(c[kSiz]);
    db.key("sum").number(e.damageBonusSum);
    db.key("value").whole([&](Writer& value) {
      const std::string_view text = r.damageBonusText();
      if (text.empty())
        value.literal("null");
      else
        value.text(text);
    });
    db.close();
  }
  {
    Members dex(m.key("dexStrikeRank"));
    dex.key("DEX").number(c[kDex]);
    dex.key("step").integer(e.dexStep);
    dex.key("value").number(r.creature.dexStrikeRank);
    dex.close();
  }
  {
    Members base(m.key("baseStrikeRank"));
    base.key("SIZ").number(c[kSiz]);
    base.key("sizStep").integer(e.sizStep);
    base.key("dexStrikeRank").number(r.creature.dexStrikeRank);
    base.key("value").number(r.creature.baseStrikeRank);
    base.close();
  }
}

template <class Out>
void appendLocations(Members<Out>& m, const KindReport& kind, const Explanation& e) {
  Out& out = m.key("hitLocations");
  appendArray(out, kind.locations.size(), [&](std::size_t r) {
    const LocationExplanation& l = e.locations[r];
    Members loc(out);
    loc.key("name").kindText(kind.locations[r].name.utf8());
    loc.key("shareClass").kindInteger(l.shareClass);
    loc.key("share").kindNumber(l.share);
    loc.key("product").number(l.product);
    loc.key("hitPoints").number(l.hitPoints);
    Members armour(loc.key("armour"));
    armour.key("template").kindNumber(l.templateArmour);
    armour.key("chaos").number(l.chaosArmour);
    armour.key("value").number(l.armour);
    armour.close();
    loc.close();
  });
}

template <class Out>
void appendCategories(Members<Out>& m, const KindReport& kind, const Explanation& e) {
  Out& out = m.key("categoryModifiers");
  appendArray(out, e.categories.size(), [&](std::size_t k) {
    const CategoryExplanation& category = e.categories[k];
    Members cat(out);
    cat.key("name").kindText(kind.categoryNames[k].utf8());
    Out& terms = cat.key("terms");
    appendArray(terms, static_cast<std::size_t>(category.termCount), [&](std::size_t t) {
      const InfluenceTerm& term = category.terms[t];
      Members tm(terms);
      tm.key("characteristic")
          .word(kCharacteristicNames[static_cast<std::size_t>(term.characteristic)]);
      tm.key("value").number(term.value);
      tm.key("influence").word(influenceName(term.influence));
      tm.key("subtracted").kindFlag(isSubtracted(term.influence));
      tm.key("amount").number(term.amount);
      tm.close();
    });
    cat.key("value").number(category.value);
    cat.close();
  });
}

template <class Out>
void appendSkills(Members<Out>& m, const KindReport& kind, const Explanation& e) {
  Out& out = m.key("skills");
  appendArray(out, kind.skills.size(), [&](std::size_t i) {
    const SkillExplanation& s = e.skills[i];
    Members skill(out);
    skill.key("number").kindNumber(kind.skills[i].number);
    skill.key("name").kindText(kind.skills[i].name.utf8());
    if (s.category == 0)
      skill.key("category").literal("null");
    else
      skill.key("category")
          .kindText(kind.categoryNames[static_cast<std::size_t>(s.category - 1)].utf8());
    skill.key("base").number(s.base);
    skill.key("percent").kindNumber(s.percent);
    skill.key("value").number(s.value);
    skill.close();
  });
}

template <class Out>
void appendWeapons(Members<Out>& m, const KindReport& kind, const Explanation& e) {
  Out& out = m.key("weapons");
  appendArray(out, kind.weapons.size(), [&](std::size_t i) {
    const WeaponExplanation& w = e.weapons[i];
    Members weapon(out);
    weapon.key("name").kindText(kind.weapons[i].name.utf8());
    appendWeaponValue(weapon.key("strikeRank"), w.strikeRank, kind, "fixed");
    appendWeaponValue(weapon.key("attack"), w.attack, kind, "none");
    appendWeaponValue(weapon.key("parry"), w.parry, kind, "none");
    appendWeaponValue(weapon.key("armour"), w.armour, kind, "none");
    weapon.close();
  });
}

// The walk: every piece of the explanation in order, the kind's and the
// individual's each through the writer's call for its sort.
template <class Out>
void writeExplanation(Out& out, const KindReport& kind, const IndividualReport& report,
                      const Explanation& explanation) {
  Members m(out);
  appendChaos(m, explanation);
  appendCharacteristics(m, explanation);
  appendDerivedValues(m, report, explanation);
  appendLocations(m, kind, explanation);
  appendCategories(m, kind, explanation);
  appendSkills(m, kind, explanation);
  appendWeapons(m, kind, explanation);
  m.close();
}

}  // namespace

void appendExplanationJson(std::string& out, const KindReport& kind, const IndividualReport& report,
                           const Explanation& explanation) {
  JsonMemory& memory = jsonMemory(explanation);
  const KindKey key{&kind, kind.creatureTemplate, explanation.plan, explanation.rules};
  // An explanation made of another kind than `kind` (or not by
  // explainIndividual) is written piece by piece.
  const bool madeOfKind = explanation.kind == &kind && explanation.plan != nullptr;
  const bool again = madeOfKind && key == memory.last;
  memory.last = key;
  if (again && !(key == memory.planned)) {
    memory.planned = {};
    Planner planner(memory.plan, memory);
    writeExplanation(planner, kind, report, explanation);
    planner.done();
    memory.planned = key;
  }
  const std::size_t start = out.size();
  if (again) {
    Writer w(out, memory.buffer, memory);
    Replay replay(memory.plan, w);
    writeExplanation(replay, kind, report, explanation);
    if (replay.done()) return;
    memory.planned = {};
  }
  out.resize(start);
  Writer w(out, memory.buffer, memory);
  writeExplanation(w, kind, report, explanation);
}

}  // namespace bestiaron
