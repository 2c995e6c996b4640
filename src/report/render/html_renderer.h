// `roll --format html`: one self-contained HTML5 page for the browser and
// the printer. Each kind of creature gets its name, category, ID and
// description once; each individual a card with every value of its sheet
// in small tables, numbered as in the roll, with boxes to tick off its hit
// points, magic points and fatigue points. The page is written as the roll
// goes: its head at the start, a card per individual, its end at the end.
// The parts of a card that every individual of a kind shares are made once
// per kind; a card is those parts with the individual's values between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/builtin_tables.h"
#include "report/model/roll_renderer.h"

namespace bestiaron {

// What the page says besides the reports, which its caller knows: all UTF-8.
struct HtmlPageContext {
  std::string programName;  // "Bestiaron ver.2,3", the page's first heading
  // The command that writes the same page again; none when empty.
  std::string rollAgainCommand;
  std::array<std::string, 3> categoryNames;  // of categories 1 to 3
};

class HtmlPageRenderer final : public RollRenderer {
 public:
  HtmlPageRenderer(const BuiltInTables& tables, HtmlPageContext context);
  void beginRoll(const RollInfo& roll, std::string& out) override;
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;
  void endRoll(std::string& out) override;

  // The values a card takes from its individual, in the places the kind's
  // parts leave for them.
  enum class Value : std::uint8_t {
    Number,
    Characteristic,
    MagicPoints,
    FatiguePoints,
    HitPoints,
    DexStrikeRank,
    DamageBonus,
    LocationArmour,
    LocationHitPoints,
    Skill,
    CategoryModifier,
    WeaponStrikeRank,
    WeaponAttack,
    WeaponParry,
    WeaponArmour,
    Chaos,
    // Boxes to tick off as the fight goes: the hit points of a location
    // (by index) and of the whole, the magic and the fatigue points.
    LocationTicks,
    HitPointTicks,
    MagicPointTicks,
    FatiguePointTicks,
  };
  struct CardPart {
    std::string before;  // the page's text up to the value
    Value value = Value::Number;
    std::uint8_t index = 0;  // which characteristic, location, skill, ...
  };

 private:
  void appendValue(const CardPart& part, const IndividualReport& individual, std::string& out);

  const BuiltInTables& tables_;
  HtmlPageContext context_;
  bool kindOpen_ = false;
  // The kind's heading waits for its first card, to be printed on one page
  // with it.
  bool leadOpen_ = false;
  std::vector<CardPart> card_;
  std::string cardEnd_;
  std::string scratch_;  // a chaos line on its way to the page
};

}  // namespace bestiaron
