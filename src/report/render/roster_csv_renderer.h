// `roll --format csv`: RFC 4180, UTF-8, a header row and one row per
// individual with every value of its JSON line in fixed columns. Locations,
// skills, weapons and description lines are numbered groups of columns
// (location1Name, location1Melee, ...), as many as the largest creature of
// the roll needs; a creature with fewer leaves the rest empty, as it leaves
// a value JSON writes as null. Texts never hold control characters (they
// become "?"); a field with a comma, a quote or a blank at either end is
// quoted, its quotes doubled. A text that a spreadsheet would run as a
// formula (one that begins with "=", "+", "-", "@", a tab or CR, and is not
// a number, dice or a lone "-") begins with "'". Rows end with CR LF.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/roll_renderer.h"

namespace bestiaron {

class RosterCsvRenderer final : public RollRenderer {
 public:
  void beginRoll(const RollInfo& roll, std::string& out) override;
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;
  void seedChanged(std::uint32_t seed) override;

 private:
  // Each piece below that a row copies as it is (the seed's field, the
  // kind's texts, the chaos lines' fields) is followed by kPieceSlack
  // blanks, so that a short one is copied by a move of that fixed size,
  // where a copy of the exact length is a call.
  static constexpr std::size_t kPieceSlack = 32;
  static void endPiece(std::string& piece) { piece.append(kPieceSlack, ' '); }

  std::string seed_;
  int maxLocations_ = 0, maxSkills_ = 0, maxWeapons_ = 0, maxDescription_ = 0;
  // The kind's texts, each a field already quoted as it needs.
  std::int64_t kindNumber_ = 0;
  std::int64_t indexInKind_ = 0;
  std::string head_;                       // category, id and name
  std::string move_;                       // the two movement fields, the comma before each
  std::vector<std::string> locations_;     // up to each location's armour
  std::array<std::string, 7> categories_;  // each modifier's name with the commas around it
  std::vector<std::string> skills_;        // up to each skill's value
  std::vector<std::string> weapons_;       // up to each weapon's strike rank
  std::string description_;                // the chaosRoll field and every description field
  std::string rowBuffer_;                  // where a row is written before it is appended
  std::size_t rowRoom_ = 0;                // the most a row of the kind takes, but for a few texts
  // Each chaos line of the table as a field, by its index among the chaos
  // lines, made the first time a row holds it (empty until then).
  std::vector<std::string> chaosFields_;
};

// A text field of RFC 4180: as it is, or in double quotes with its quotes
// doubled when it holds a comma, a quote, a line end or a blank at either
// end; with a "'" in front when a spreadsheet would run it as a formula.
void appendCsvField(std::string& out, std::string_view utf8Text);

}  // namespace bestiaron
