// The state computation on small snapshot lines: the arithmetic of damage,
// healing, armour and points, the marks, the locations found by name or
// number, the hit-location roll and the strike-rank order.
#include "store/tracker_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace bestiaron::store {
namespace {

// Two locations: "右  脚" (armour 2, 5 HP, melee 1-10, missile 1-5) and
// "頭  部" (armour 0, 4 HP, melee 11-20, missile 6-20).
std::string line(int hp, int mp, int dexSr, const std::string& weapons) {
  // The weapons text goes into the JSON as it stands, so it must itself be a valid array. The
  // location names keep two inner spaces, which the search by name has to cope with.
  return R"({"name":"狼","hitPoints":)" + std::to_string(hp) + R"(,"magicPoints":)" +
         std::to_string(mp) + R"(,"fatiguePoints":20,"dexStrikeRank":)" + std::to_string(dexSr) +
         R"(,"hitLocations":[{"name":"右  脚","meleeRange":[1,10],"missileRange":[1,5],"armour":2,"hitPoints":5},{"name":"頭  部","meleeRange":[11,20],"missileRange":[6,20],"armour":0,"hitPoints":4}],"weapons":)" +
         weapons + "}";
}

const std::vector<KeptIndividual> kSnapshot = {
    {1, 0, line(9, 6, 3, R"([{"name":"噛みつき","strikeRank":7},{"name":"","strikeRank":1}])")},
    {2, 0, line(9, 6, 2, "[]")},
};

// The meaning of flag depends on the kind: with Hit, 1 goes through the armour; with Spend, 1
// takes fatigue points instead of magic points. A location of -1 means none.
Action act(ActionKind kind, std::int64_t who, int location = -1, double amount = 0, int flag = 0) {
  Action a;
  a.kind = kind;
  a.individual = who;
  a.location = location;
  a.amount = amount;
  a.flag = flag;
  return a;
}

TEST(TrackerState, DamageHealingAndArmourAreArithmeticOnLocationAndTotal) {
  struct Case {
    const char* what;
    std::vector<Action> log;
    double legHp, totalHp, legArmour;
  };
  // Armour comes off the damage first: a hit of 6 on the leg leaves 6 - 2 = 4, so the leg goes
  // from 5 to 1 and the total from 9 to 5. Healing is capped by the location: after 4 through the
  // armour and 2 on the head the total is 3, and healing 10 returns only the leg's lost 4, giving
  // 7. From -3, healing 6 brings the leg to 3 and the total from 1 to 7.
  const std::vector<Case> cases = {
      {"armour first", {act(ActionKind::Hit, 1, 0, 6)}, 1, 5, 2},
      {"armour stops it all", {act(ActionKind::Hit, 1, 0, 2)}, 5, 9, 2},
      {"through the armour", {act(ActionKind::Hit, 1, 0, 6, 1)}, -1, 3, 2},
      {"healing never above the rolled values",
       {act(ActionKind::Hit, 1, 0, 4), act(ActionKind::Heal, 1, 0, 10)},
       5,
       9,
       2},
      {"healing of a location heals the total by as much at most",
       {act(ActionKind::Hit, 1, 0, 5), act(ActionKind::Hit, 1, 1, 3),
        act(ActionKind::Heal, 1, 0, 1)},
       3,
       4,
       2},
      {"healing gives the total only what the location got back",
       {act(ActionKind::Hit, 1, 0, 4, 1), act(ActionKind::Hit, 1, 1, 2),
        act(ActionKind::Heal, 1, 0, 10)},
       5,
       7,
       2},
      {"a location healed from below 0 gives the total all it got back",
       {act(ActionKind::Hit, 1, 0, 8, 1), act(ActionKind::Heal, 1, 0, 6)},
       3,
       7,
       2},
      {"a new armour counts from then on",
       {act(ActionKind::Armour, 1, 0, 5), act(ActionKind::Hit, 1, 0, 6)},
       4,
       8,
       5},
      {"a location out of range is passed over", {act(ActionKind::Hit, 1, 7, 6)}, 5, 9, 2},
      {"an individual not there is passed over", {act(ActionKind::Hit, 9, 0, 6)}, 5, 9, 2},
  };
  for (const Case& c : cases) {
    const EncounterState s = computeState(kSnapshot, c.log);
    // Individual 1 is in the snapshot in every case, so the pointer can be followed; the log entry
    // for 9 names someone who is not.
    const IndividualState& i = *s.individual(1);
    EXPECT_EQ(i.locations[0].hitPoints, c.legHp) << c.what;
    EXPECT_EQ(i.hitPoints, c.totalHp) << c.what;
    EXPECT_EQ(i.locations[0].armour, c.legArmour) << c.what;
    // The second individual has no action in any log and must keep its 9 points.
    EXPECT_EQ(s.individual(2)->hitPoints, 9) << c.what;
  }
}

TEST(TrackerState, MarksPointsAndConditions) {
  // The log is applied in order. Spending 4 takes the magic points from 6 to 2, and spending -10
  // gives points back, which would make 12 but stops at 6. The hit of 9 meets no armour and takes
  // the head from 4 to -5.
  const EncounterState s = computeState(
      kSnapshot,
      std::vector<Action>{act(ActionKind::Hit, 1, 1, 9), act(ActionKind::Spend, 1, -1, 4),
                          act(ActionKind::Spend, 1, -1, -10), act(ActionKind::Spend, 2, -1, 5, 1),
                          act(ActionKind::Out, 2), act(ActionKind::Round, 0),
                          act(ActionKind::Round, 0)});
  const IndividualState& one = *s.individual(1);
  EXPECT_TRUE(one.locations[1].down());
  EXPECT_FALSE(one.locations[0].down());
  EXPECT_TRUE(one.down());        // 9 - 9
  EXPECT_EQ(one.magicPoints, 6);  // regained, never above the rolled 6
  EXPECT_EQ(s.individual(2)->fatiguePoints, 15);
  EXPECT_TRUE(s.individual(2)->out);
  EXPECT_FALSE(one.out);
  // Rounds count from 1, so two Round actions lead to 3.
  EXPECT_EQ(s.round, 3);
  EXPECT_TRUE(one.tracked);
}

TEST(TrackerState, LocationsByFoldedNameOrNumber) {
  const EncounterState s = computeState(kSnapshot, {});
  const IndividualState& i = *s.individual(1);
  // The stored name has two spaces and this one has none, so spaces are left out of the
  // comparison.
  EXPECT_EQ(findLocation(i, "頭部"), 1);
  EXPECT_EQ(findLocation(i, "頭　部"), 1);  // an ideographic space
  EXPECT_EQ(findLocation(i, "右  脚"), 0);
  // Numbers typed by the user start at 1 while the result is an index from 0: "2" gives 1, and
  // with two locations both "0" and "3" find nothing.
  EXPECT_EQ(findLocation(i, "2"), 1);
  EXPECT_EQ(findLocation(i, "２"), 1);  // full width
  EXPECT_EQ(findLocation(i, "3"), -1);
  EXPECT_EQ(findLocation(i, "0"), -1);
  EXPECT_EQ(findLocation(i, "尾"), -1);
  EXPECT_EQ(findLocation(i, ""), -1);
}

TEST(TrackerState, HitLocationRollsAgainstMeleeOrMissileRanges) {
  const EncounterState s = computeState(kSnapshot, {});
  const IndividualState& i = *s.individual(1);
  // Both ends of a range belong to it, so 10 and 11 test the border in melee, and 5 and 6 the one
  // for missiles. A 6 would be the leg in melee but is the head for a missile.
  EXPECT_EQ(locationOfRoll(i, 10, false), 0);
  EXPECT_EQ(locationOfRoll(i, 11, false), 1);
  EXPECT_EQ(locationOfRoll(i, 6, true), 1);
  EXPECT_EQ(locationOfRoll(i, 5, true), 0);
  EXPECT_EQ(locationOfRoll(i, 21, true), -1);
}

TEST(TrackerState, StrikeRankOrderWithPcsAndThoseOutAtTheEnd) {
  // For a Pc action the amount is the strike rank and the text the name. Player characters get
  // negative numbers in the order they are added: -1, then -2.
  Action pc = act(ActionKind::Pc, 0, -1, 5);
  pc.text = "Ayla";
  Action late = act(ActionKind::Pc, 0, -1, 2);
  late.text = "Brom";
  // 1 acts on its bite (7; the unnamed row is no attack), 2 on its DEX SR 2.
  EncounterState s =
      computeState(kSnapshot, std::vector<Action>{pc, late, act(ActionKind::Out, -2)});
  // Had the unnamed row counted, individual 1 would act at 1 and come first. Brom's rank of 2
  // would put him near the front too, but being out sends him to the end.
  auto order = strikeRankOrder(s);
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0].individual, 2);
  EXPECT_EQ(order[1].individual, -1);  // Ayla, SR 5
  EXPECT_EQ(order[2].individual, 1);
  EXPECT_EQ(order[3].individual, -2);  // Brom is out
  EXPECT_TRUE(order[3].out);

  // This changes the existing state in place, so the order has to be computed again. Unlike
  // someone out, a removed individual leaves the list altogether, which brings Ayla to the front.
  applyAction(s, act(ActionKind::Remove, 2));
  order = strikeRankOrder(s);
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].individual, -1);
}

TEST(TrackerState, AnUnreadableSnapshotLineIsReportedNotGuessed) {
  const std::vector<KeptIndividual> snapshot = {{1, 0, "{not json"}, kSnapshot[1]};
  // The hit is aimed at the individual whose line cannot be read; it must be passed over without
  // stopping the rest.
  const EncounterState s =
      computeState(snapshot, std::vector<Action>{act(ActionKind::Hit, 1, 0, 3)});
  EXPECT_EQ(s.unreadable, std::vector<std::int64_t>{1});
  // No state is made up for the broken line, so callers get a null pointer and have to check for
  // it, while the readable neighbour is still there.
  EXPECT_EQ(s.individual(1), nullptr);
  EXPECT_NE(s.individual(2), nullptr);
}

}  // namespace
}  // namespace bestiaron::store
