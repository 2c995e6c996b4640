// The plan of a JSON line of one kind: its members in order, written once
// from one list (JsonLinesRenderer::beginKind), each a line of it. What is
// the same for every individual of the kind is written into the plan's
// pieces at once; what is the individual's own is a step, a float or an
// integer at its place in the IndividualReport or one of a few values that
// need more (the damage bonus, the chaos lines, the number in the kind,
// the explanation). A line is then the pieces with the individual's values
// between them, written in one loop through a json::Cursor.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "report/model/individual_report.h"
#include "report/render/json_writer.h"

namespace bestiaron {

class JsonLinePlan {
 public:
  // The individual's values that are more than a number at its place.
  enum class Special : std::uint8_t {
    DamageBonus,  // its text, or null when it has none
    ChaosLines,   // the array of its chaos lines
    KindIndex,    // its number among the individuals of its kind, from 1
    Explanation,  // how its values came about; the member is left out without one
  };

  void clear();

  // An object or array as the next value: a member `name` of the object
  // being written, or without a name an element of the array (or the line).
  void open(std::string_view name, char bracket);
  void close(char bracket);

  // Members of the kind: their values written now.
  void integer(std::string_view name, std::int64_t v);
  void number(std::string_view name, float v);
  void text(std::string_view name, std::string_view utf8);
  void literal(std::string_view name, std::string_view json);  // null, true, [1,4]
  // Bytes after the value of the line, as they are ("\n").
  void raw(std::string_view bytes) { bytes_ += bytes; }
  // After the last member: the plan is ready to write lines.
  void done();

  // Members of the individual: `at` gives the value in an IndividualReport,
  // const float& or const std::int64_t&, which must lie in the report
  // itself (not behind a pointer): the line reads it at the same place.
  template <typename At>
  void value(std::string_view name, At&& at);
  // A special may be left out of a line (the explanation): then it is not
  // the first member of its object.
  void special(std::string_view name, Special s);

  // The line of `individual`; `specials(cursor, special, key)` writes a
  // special's member, its key (with the comma before it) given as bytes.
  template <typename Specials>
  void write(json::Cursor& line, const IndividualReport& individual, Specials&& specials) const;

 private:
  enum class Kind : std::uint8_t { Float, Integer, Special };
  struct Step {
    std::uint32_t piece = 0;  // the bytes before the value, in bytes_
    std::uint32_t pieceSize = 0;
    Kind kind = Kind::Float;
    Special special = Special::DamageBonus;
    std::uint32_t at = 0;  // of the value in the report; of a special's key in bytes_
    std::uint32_t keySize = 0;
  };
  // A piece of up to 32 bytes, most of them, is copied in one or two blocks
  // of 16 without a call: the bytes after the last piece are padding, and
  // the line has the room for what is copied past the piece's end (written
  // over by what comes next).
  static constexpr std::size_t kCopy = 32;
  static constexpr std::size_t kNumberBytes = 24;

  void key(std::string_view name);
  // A report to find the place of a value in; where `value` lies in it.
  static const IndividualReport& probeReport();
  static std::uint32_t placeIn(const IndividualReport& report, const void* value, std::size_t size);
  void addStep(Step step);
  static char* copy(char* p, const char* from, std::size_t n) {
    if (n <= kCopy) {
      std::memcpy(p, from, kCopy / 2);
      if (n > kCopy / 2) std::memcpy(p + kCopy / 2, from + kCopy / 2, kCopy / 2);
    } else {
      std::memcpy(p, from, n);
    }
    return p + n;
  }

  std::string bytes_;        // the pieces and the specials' keys
  std::vector<Step> steps_;  // in the order of the line
  std::size_t pieceStart_ = 0;
  std::size_t tail_ = 0, tailSize_ = 0;  // after the last value
  std::size_t room_ = 0;                 // the most a line needs, besides its texts
  std::vector<bool> first_;              // of each open object or array: nothing in it yet
};

template <typename At>
void JsonLinePlan::value(std::string_view name, At&& at) {
  const IndividualReport& probe = probeReport();
  const auto& v = at(probe);
  using Value = std::remove_cvref_t<decltype(v)>;
  static_assert(std::is_same_v<Value, float> || std::is_same_v<Value, std::int64_t>);
  key(name);
  Step step;
  step.kind = std::is_same_v<Value, float> ? Kind::Float : Kind::Integer;
  step.at = placeIn(probe, &v, sizeof(Value));
  addStep(step);
}

template <typename Specials>
void JsonLinePlan::write(json::Cursor& line, const IndividualReport& individual,
                         Specials&& specials) const {
  const char* bytes = bytes_.data();
  const auto* report = reinterpret_cast<const unsigned char*>(&individual);
  char* p = line.reserve(room_);
  for (const Step& s : steps_) {
    p = copy(p, bytes + s.piece, s.pieceSize);
    if (s.kind == Kind::Float) {
      float v;
      std::memcpy(&v, report + s.at, sizeof v);
      // The range checked first: a float beyond an int's range must not be
      // converted to one. NaN fails both comparisons.
      if (v >= static_cast<float>(json::kSmallLow) && v <= static_cast<float>(json::kSmallHigh)) {
        const auto small = static_cast<int>(v);
        if (static_cast<float>(small) == v) {
          p = json::putSmall(p, small);
          continue;
        }
      }
      std::int32_t whole;
      if (json::Cursor::smallWhole(v, whole)) {
        p = json::Cursor::putInteger(p, whole);
        continue;
      }
      line.advance(p);
      line.number(v);
    } else if (s.kind == Kind::Integer) {
      std::int64_t v;
      std::memcpy(&v, report + s.at, sizeof v);
      // In unsigned arithmetic, which wraps where a signed sum could overflow.
      if (static_cast<std::uint64_t>(v) -
              static_cast<std::uint64_t>(std::int64_t{json::kSmallLow}) <
          static_cast<std::uint64_t>(json::kSmallHigh - json::kSmallLow + 1))
        p = json::putSmall(p, static_cast<int>(v));
      else
        p = json::Cursor::putInteger(p, v);
      continue;
    } else {
      line.advance(p);
      specials(line, s.special, std::string_view(bytes + s.at, s.keySize));
    }
    p = line.reserve(room_);
  }
  p = copy(p, bytes + tail_, tailSize_);
  line.advance(p);
}

}  // namespace bestiaron
