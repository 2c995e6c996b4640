// `roll --format json`: one JSON object per individual, one per line, in
// UTF-8. Besides "index", its number in the whole roll, a line names its
// kind ("kind", the place of its creature among those of the roll, from 1)
// and its number among the individuals of that kind ("kindIndex"). The
// members that do not change between the individuals of a kind are written
// once per kind into pieces; a line is those pieces with the individual's
// numbers between them, written through one json::Cursor (a member added
// to the line goes through it too, or through its string()).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/model/roll_renderer.h"

namespace bestiaron {

class JsonLinesRenderer final : public RollRenderer {
 public:
  void beginRoll(const RollInfo& roll, std::string& out) override;
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;

 private:
  std::string seed_;
  std::array<std::string, kCharacteristics> characteristicKeys_;
  std::array<std::string, kCharacteristics> bonusKeys_;
  // Up to "index": of every line, and from there up to the first
  // characteristic's value.
  std::string head_;
  std::string afterIndex_;
  std::string move_;                       // from "move" up to the first location
  std::vector<std::string> locations_;     // up to each location's armour
  std::array<std::string, 7> categories_;  // up to each category modifier's value
  std::vector<std::string> skills_;        // up to each skill's value
  std::vector<std::string> weapons_;       // up to each weapon's strike rank
  std::string tail_;                       // from the description up to "kindIndex"'s value
  std::string end_;                        // after it, to the line end
  std::int64_t kindNumber_ = 0;            // of the kind being written, from 1
  std::int64_t indexInKind_ = 0;           // of the last individual written, from 1
  std::string lineBuffer_;                 // where a line is written before it is appended
};

}  // namespace bestiaron
