// The renderers of a roll: each turns the reports of a roll into its own
// output, appended to a buffer that the roll writes out in blocks, so that
// memory stays flat for any number of individuals. The roll calls, in order:
//
//   beginRoll                once, before anything else
//   beginKind                once for each kind of creature, before its individuals
//   individual               once for each individual, numbered 1, 2, ... across the roll
//   endRoll                  once, after the last individual
//
// A renderer that has nothing to say at a step leaves it out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/model/individual_report.h"
#include "report/model/kind_report.h"

namespace bestiaron {

// The kinds a roll's start names at most (the page's title names three).
inline constexpr std::size_t kRollKindsNamed = 3;

struct RollInfo {
  std::uint32_t seed = 0;
  std::uint64_t skip = 0;  // values thrown away before the first individual
  // The first kinds in the order they are rolled (at most kRollKindsNamed),
  // with their counts: the heading of each (category, id, name, count,
  // movement, chaos roll or not, template), and how many kinds there are in
  // all. A kind's rows (locations, skills, weapons, description) come with
  // beginKind: a roll of 10,000 references holds neither a heading nor a
  // report of each for its start.
  std::vector<KindReport> firstKinds;
  std::size_t kindCount = 0;
  std::int64_t individuals = 0;  // of all kinds
  // The most rows of any kind: the columns a table of all the individuals needs.
  int maxLocations = 0;
  int maxSkills = 0;
  int maxWeapons = 0;
  int maxDescription = 0;  // description lines
  // A page of several rolls (an encounter with reinforcements): the seeds
  // of the rolls after the first, in order; empty for one roll.
  std::vector<std::uint32_t> laterSeeds;
};

// The most rows of `info` widened to those of `kind`.
void widenFor(RollInfo& info, const KindReport& kind);
// The same for the kind of `creature`, without making its report: its rows
// are as many as makeKindReport makes (kindRowsOf).
void widenFor(RollInfo& info, const CreatureTemplate& creature);

class RollRenderer {
 public:
  virtual ~RollRenderer() = default;
  virtual void beginRoll(const RollInfo& /*roll*/, std::string& /*out*/) {}
  virtual void beginKind(const KindReport& /*kind*/, std::string& /*out*/) {}
  virtual void individual(const KindReport& kind, const IndividualReport& individual,
                          std::string& out) = 0;
  virtual void endRoll(std::string& /*out*/) {}
  // The individuals that follow come of another roll, from `seed`.
  virtual void seedChanged(std::uint32_t /*seed*/) {}
};

}  // namespace bestiaron
