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
#include <span>
#include <string>
#include <vector>

#include "report/model/individual_report.h"
#include "report/model/kind_report.h"

namespace bestiaron {

struct RollInfo {
  std::uint32_t seed = 0;
  std::uint64_t skip = 0;  // values thrown away before the first individual
  // In the order they are rolled, with their counts: the heading of each
  // (category, id, name, count, movement, chaos roll or not, template); its
  // rows (locations, skills, weapons, description) come with beginKind, so
  // that a roll of many references of one creature holds them once.
  std::span<const KindReport> kinds;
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
