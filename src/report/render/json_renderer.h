// `roll --format json`: one JSON object per individual, one per line, in
// UTF-8. Besides "index", its number in the whole roll, a line names its
// kind ("kind", the place of its creature among those of the roll, from 1)
// and its number among the individuals of that kind ("kindIndex"). The
// line's members are listed once, in beginKind, as the plan of the kind's
// lines (report/json_line_plan.h): a member added to the line is a line
// there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/roll_renderer.h"
#include "report/render/json_line_plan.h"
#include "report/render/json_writer.h"

namespace bestiaron {

class JsonLinesRenderer final : public RollRenderer {
 public:
  void beginRoll(const RollInfo& roll, std::string& out) override;
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;
  void seedChanged(std::uint32_t seed) override { seed_ = seed; }

 private:
  std::uint32_t seed_ = 0;
  JsonLinePlan plan_;  // of the kind being written
  // The same with what most individuals of a kind share written in: the
  // template's armour of each location (for the individuals whose armour it
  // is, templateArmour: seven to twelve values fewer), and also chaos
  // bonuses of 0 (eight fewer). Each made the first time a line can use it,
  // once the kind has written kSteadyPlanAfter lines: a plan costs some
  // 65,000 instructions to make and saves about 80 a line, so that an
  // encounter of many small kinds would pay for them on every kind.
  enum class Steady : std::uint8_t { None, Armour, ArmourAndNoBonus };
  static constexpr std::int64_t kSteadyPlanAfter = 256;
  JsonLinePlan armourPlan_, steadyPlan_;
  bool armourPlanMade_ = false, steadyPlanMade_ = false;
  std::uint32_t planSeed_ = 0;  // the seed the plans show
  void makePlan(JsonLinePlan& p, const KindReport& kind, Steady steady);
  [[gnu::always_inline]] static inline bool templateArmour(const KindReport& kind,
                                                           const IndividualReport& ind);
  std::int64_t kindNumber_ = 0;   // of the kind being written, from 1
  std::int64_t indexInKind_ = 0;  // of the last individual written, from 1
  json::CountText kindIndexText_;
  std::string lineBuffer_;  // where a line is written before it is appended
  // Each chaos line of the table as a JSON string, by its index among the
  // chaos lines, made the first time a line holds it (empty until then).
  struct PaddedJson {
    std::string json;      // with kPadding bytes after it, to be copied in blocks
    std::size_t size = 0;  // without them; 0 until made
  };
  std::vector<PaddedJson> chaosJson_;
  // The damage bonuses met so far, as generation wrote them, and as JSON
  // (null for none) with room after it to be copied as one block of
  // kPadding; searched one by one: a strong creature's bonus grows a die at
  // a time, so that a roll has a few and only a made-up creature many,
  // beyond kKnownBonuses escaped each time.
  struct BonusJson {
    std::string text, json;
    std::size_t size = 0;  // of the JSON
  };
  static constexpr std::size_t kKnownBonuses = 16;
  static constexpr std::size_t kPadding = 32;
  std::vector<BonusJson> bonusJson_;
  // What individual() writes; kWide for the version built for AVX2
  // (writeWide), taken where the processor has it (json_renderer.cpp).
  template <bool kWide>
  [[gnu::always_inline]] inline void writeLine(const KindReport& kind, const IndividualReport& ind,
                                               std::string& out);
  void writeWide(const KindReport& kind, const IndividualReport& ind, std::string& out);
  static bool processorIsWide();
  bool wide_ = processorIsWide();
  static std::string bonusJson(std::string_view bonus);
  [[gnu::always_inline]] inline std::vector<BonusJson>::iterator findBonus(const std::string& text);
  std::size_t lastBonus_ = 0;  // where the last line's bonus was found
  // The rare ways, kept out of the line's loop: a bonus not met yet (kept,
  // or when kKnownBonuses are, made into extraBonus_ and end() returned),
  // a chaos line's JSON made the first time.
  [[gnu::noinline]] std::vector<BonusJson>::iterator addBonus(const IndividualReport& ind);
  [[gnu::noinline]] static void makePadded(PaddedJson& json, std::string_view utf8);
  BonusJson extraBonus_;
};

}  // namespace bestiaron
