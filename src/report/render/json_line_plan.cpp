// Building the plan of a JSON line.
#include "report/render/json_line_plan.h"

namespace bestiaron {

// Empties the plan so that another kind can be written into it. pieceStart_ goes back to 0
// together with bytes_, as piece sizes are the difference of the two.
void JsonLinePlan::clear() {
  bytes_.clear();
  steps_.clear();
  pieceStart_ = 0;
  tail_ = tailSize_ = room_ = 0;
  first_.clear();
  runs_.clear();
  realPiece_.clear();
  realAt_.clear();
  realText_.clear();
  realTogether_.clear();
  counts_.clear();
}

// Writes the comma, unless the value is the first in its innermost open bracket, and then the key.
// An array element has an empty name and gets the comma alone. Outside any bracket first_ is empty
// and there is no comma. In an object, "a" and then "b" give "a": and ,"b":.
void JsonLinePlan::key(std::string_view name) {
  if (!first_.empty()) {
    if (!first_.back()) bytes_ += ',';
    first_.back() = false;
  }
  if (name.empty()) return;
  json::appendString(bytes_, name);
  bytes_ += ':';
}

void JsonLinePlan::open(std::string_view name, char bracket) {
  key(name);
  bytes_ += bracket;
  first_.push_back(true);
}

void JsonLinePlan::close(char bracket) {
  bytes_ += bracket;
  first_.pop_back();
}

void JsonLinePlan::integer(std::string_view name, std::int64_t v) {
  key(name);
  json::appendInteger(bytes_, v);
}

void JsonLinePlan::number(std::string_view name, float v) {
  key(name);
  json::appendNumber(bytes_, v);
}

void JsonLinePlan::text(std::string_view name, std::string_view utf8) {
  key(name);
  json::appendString(bytes_, utf8);
}

void JsonLinePlan::literal(std::string_view name, std::string_view json) {
  key(name);
  bytes_ += json;
}

// Only the addresses inside this report matter, not its values.
const IndividualReport& JsonLinePlan::probeReport() {
  static const IndividualReport probe{};
  return probe;
}

// The whole value must lie inside the report, its last byte too, since a line later reads `size`
// bytes at this offset.
std::uint32_t JsonLinePlan::placeIn(const IndividualReport& report, const void* value,
                                    std::size_t size) {
  const auto base = reinterpret_cast<std::uintptr_t>(&report);
  const auto at = reinterpret_cast<std::uintptr_t>(value);
  if (at < base || at + size > base + sizeof(IndividualReport))
    throw std::logic_error("a value of a JSON line that is not in the IndividualReport");
  return static_cast<std::uint32_t>(at - base);
}

void JsonLinePlan::addStep(Step step) {
  step.piece = static_cast<std::uint32_t>(pieceStart_);
  step.pieceSize = static_cast<std::uint32_t>(bytes_.size() - pieceStart_);
  steps_.push_back(step);
  pieceStart_ = bytes_.size();
}

// The piece is measured before key() runs, so the comma and key lie in bytes_ between two pieces
// and reach the line only through the callback.
void JsonLinePlan::special(std::string_view name, Special s) {
  // The key is the special's to write: a member may be left out.
  Step step;
  step.kind = Kind::Special;
  step.special = s;
  step.piece = static_cast<std::uint32_t>(pieceStart_);
  step.pieceSize = static_cast<std::uint32_t>(bytes_.size() - pieceStart_);
  step.at = static_cast<std::uint32_t>(bytes_.size());
  key(name);
  step.keySize = static_cast<std::uint32_t>(bytes_.size() - step.at);
  steps_.push_back(step);
  pieceStart_ = bytes_.size();
}

// Here key() runs first, which puts the key in the piece and leaves keySize at 0.
void JsonLinePlan::alwaysSpecial(std::string_view name, Special s) {
  key(name);
  Step step;
  step.kind = Kind::Special;
  step.special = s;
  step.piece = static_cast<std::uint32_t>(pieceStart_);
  step.pieceSize = static_cast<std::uint32_t>(bytes_.size() - pieceStart_);
  step.at = static_cast<std::uint32_t>(bytes_.size());
  steps_.push_back(step);
  pieceStart_ = bytes_.size();
}

// The tail is measured before the padding is appended, and the padding is appended before
// realPiece_ takes pointers into bytes_, which a later append could leave dangling.
void JsonLinePlan::done() {
  tail_ = pieceStart_;
  tailSize_ = bytes_.size() - pieceStart_;
  room_ = bytes_.size() + steps_.size() * kNumberBytes + kCopy;
  bytes_.append(kCopy, '\0');  // what a piece's copy reads past the last piece
  Run run;
  // Floats gather in a run until another step ends it: float, float, integer, float gives a run of
  // 2 ended by step 2, then a run of 1 ended by kNoStep.
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const Step s = steps_[i];
    if (s.kind == Kind::Float) {
      realPiece_.push_back({bytes_.data() + s.piece, s.pieceSize});
      realAt_.push_back(s.at);
      ++run.reals;
    } else {
      if (s.kind == Kind::Integer) {
        steps_[i].count = static_cast<std::uint32_t>(counts_.size());
        counts_.emplace_back();
      }
      run.other = static_cast<std::uint32_t>(i);
      runs_.push_back(run);
      run = Run();
    }
  }
  run.other = kNoStep;
  runs_.push_back(run);
  while (realAt_.size() % 4 != 0) realAt_.push_back(realAt_.front());
  // Offsets 8, 12, 16, 20 count as together; 8, 12, 16, 24 do not.
  for (std::size_t k = 0; k < realAt_.size(); k += 4) {
    bool together = true;
    for (std::size_t j = 1; j < 4; ++j)
      together = together && realAt_[k + j] == realAt_[k] + j * sizeof(float);
    realTogether_.push_back(together ? 1 : 0);
  }
  // Sized with the padding, because smallValues stores an index for the padded places too.
  realText_.assign(realAt_.size(), 0);
}

}  // namespace bestiaron
