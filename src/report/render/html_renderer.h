// `roll --format html`: one self-contained HTML5 page for the browser and
// the printer. Each kind of creature gets its name, category, ID and
// description once; each individual a card with every value of its sheet
// in small tables, numbered as in the roll, with boxes to tick off its hit
// points, magic points and fatigue points. The page is written as the roll
// goes: its head at the start, a card per individual, its end at the end.
// The parts of a card that every individual of a kind shares are made once
// per kind; a card is those parts with the individual's values between them,
// written as one byte template of the kind (see individual()).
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
  // How the kind's template writes a value: as the sheet's number (after a
  // part of up to 32 bytes, most of them, or a longer one), as tick boxes,
  // as the individual's number, as the damage bonus, as the chaos lines;
  // End after the card's last part.
  enum class Op : std::uint8_t { ShortShown, Shown, Ticks, Number, DamageBonus, Chaos, End };
  struct CardPart {
    std::string before;  // the page's text up to the value
    Value value = Value::Number;
    std::uint8_t index = 0;  // which characteristic, location, skill, ...
  };

  // The card of `individual` (of the kind of the last beginKind) part by
  // part, each value appended as it is formatted anywhere: the card as it
  // was written before the template, which individual() must give byte for
  // byte, and what the template falls back to for a value it cannot hold.
  void cardByParts(const IndividualReport& individual, std::string& out);

 private:
  struct Slot {
    std::uint32_t before = 0;  // bytes of text_ before the value
    // Bytes the template may write from the end of this value to the end
    // of the card: what a value written at a length of its own makes room for.
    std::uint32_t rest = 0;
    std::uint32_t offset = 0;  // of the value's float in an IndividualReport
    Op op = Op::End;
    Value value = Value::Number;
    std::uint8_t index = 0;
  };

  void appendValue(Value value, std::size_t index, const IndividualReport& individual,
                   std::string& out);
  void buildTemplate();
  // Each writes at p in `card` with room made for the value and `rest`
  // bytes after it, and returns the end.
  char* writeValueByParts(const Slot& slot, const IndividualReport& individual, std::string& card,
                          char* p);
  char* writeChaos(const IndividualReport& individual, std::size_t rest, std::string& card,
                   char* p);

  const BuiltInTables& tables_;
  HtmlPageContext context_;
  bool kindOpen_ = false;
  // The kind's heading waits for its first card, to be printed on one page
  // with it.
  bool leadOpen_ = false;
  std::vector<CardPart> card_;
  std::string cardEnd_;
  std::string scratch_;  // a chaos line on its way to the page
  // The kind's card as one text, the parts' texts side by side (and bytes
  // to spare, which a copy of a fixed size reads past a part's end), with a
  // slot for each value.
  std::string text_;
  std::vector<Slot> slots_;
  // Where a card is written, room made for it before it is appended to the
  // page: kept from one card to the next.
  std::string cardBuffer_;
  // Each chaos line of the table as the page's paragraph, by its index
  // among the chaos lines, made the first time a card holds it.
  std::vector<std::string> chaosHtml_;
  std::string noChaosHtml_;
  std::string valueText_;  // a value written part by part, on its way to the card
};

}  // namespace bestiaron
