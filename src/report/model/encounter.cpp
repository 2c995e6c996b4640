// Rolling an encounter through a renderer.
#include "report/model/encounter.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "generation/traced_generation.h"

namespace bestiaron {

void widenFor(RollInfo& info, const KindReport& kind) {
  info.maxLocations = std::max(info.maxLocations, static_cast<int>(kind.locations.size()));
  info.maxSkills = std::max(info.maxSkills, static_cast<int>(kind.skills.size()));
  info.maxWeapons = std::max(info.maxWeapons, static_cast<int>(kind.weapons.size()));
  info.maxDescription = std::max(info.maxDescription, static_cast<int>(kind.description.size()));
}

void rollIndividual(const KindReport& kind, const GenerationPlan& plan, RandomSource& random,
                    std::int64_t number, IndividualRoll& out) {
  const std::uint64_t drawnBefore = random.drawn();
  generateCreature(plan, random, out.chaos, out.report.creature);
  fillIndividualReport(kind, out.chaos, number, drawnBefore, out.report);
}

void rollIndividual(const KindReport& kind, const GenerationPlan& plan, RandomSource& random,
                    std::int64_t number, IndividualRoll& out, Explanation& explanation) {
  const std::uint64_t drawnBefore = random.drawn();
  ExplanationTrace trace(explanation);
  generateCreature(plan, random, out.chaos, out.report.creature, trace);
  fillIndividualReport(kind, out.chaos, number, drawnBefore, out.report);
  explainIndividual(kind, plan, out.report, explanation);
  out.report.explanation = &explanation;
}

void rollIndividual(const KindReport& kind, const BuiltInTables& tables, RandomSource& random,
                    std::int64_t number, IndividualRoll& out) {
  rollIndividual(kind, planGeneration(*kind.creatureTemplate, tables, kind.chaosRoll), random,
                 number, out);
}

namespace {

// The heading of a kind: what the roll's start shows of every kind.
KindReport headingOf(const KindReport& kind) {
  KindReport heading;
  heading.category = kind.category;
  heading.id = kind.id;
  heading.name = kind.name;
  heading.creatureTemplate = kind.creatureTemplate;
  heading.count = kind.count;
  heading.move = kind.move;
  heading.chaosRoll = kind.chaosRoll;
  return heading;
}

}  // namespace

bool rollEncounter(const Encounter& encounter, const BuiltInTables& tables, RollRenderer& renderer,
                   const OutputSink& sink) {
  // Groups of the same creature (one template, the same chaos choice and
  // name) share one report of the kind and one plan, made when first
  // rolled: 100,000 references of one creature hold them once. Each group
  // keeps its own heading and count.
  struct Shared {
    KindReport kind;
    std::optional<GenerationPlan> plan;
  };
  std::vector<Shared> shared;
  std::map<std::tuple<const CreatureTemplate*, bool, int, int, std::string>, std::size_t> sharedOf;
  std::vector<std::size_t> groupShares;
  std::vector<KindReport> kinds;
  // One heading per group, held for the whole roll (the renderers' start
  // lists them): reserved, so that 10,000 groups do not hold a grown copy
  // beside the one being moved out of.
  kinds.reserve(encounter.groups.size());
  groupShares.reserve(encounter.groups.size());
  RollInfo info;
  info.seed = encounter.seed;
  info.skip = encounter.skip;
  for (const EncounterGroup& group : encounter.groups) {
    const auto key = std::make_tuple(group.creatureTemplate, group.chaosRoll, group.category,
                                     group.id, group.name);
    auto found = sharedOf.find(key);
    if (found == sharedOf.end()) {
      found = sharedOf.emplace(key, shared.size()).first;
      shared.push_back({makeKindReport(group, tables), std::nullopt});
      const KindReport& kind = shared.back().kind;
      widenFor(info, kind);
    }
    groupShares.push_back(found->second);
    KindReport& heading = kinds.emplace_back(headingOf(shared[found->second].kind));
    heading.count = group.count;
    info.individuals += group.count;
  }
  info.kinds = kinds;

  std::string buffer;
  buffer.reserve(kOutputBlockBytes * 2);
  auto flushed = [&](bool always) {
    if (buffer.empty() || (!always && buffer.size() < kOutputBlockBytes)) return true;
    const bool ok = sink(buffer);
    buffer.clear();
    return ok;
  };

  RandomSource random(encounter.seed);
  random.skip(encounter.skip);
  IndividualRoll roll;
  Explanation explanation;
  std::int64_t number = encounter.firstNumber - 1;
  renderer.beginRoll(info, buffer);
  for (std::size_t g = 0; g < kinds.size(); ++g) {
    Shared& share = shared[groupShares[g]];
    KindReport& kind = share.kind;
    kind.count = kinds[g].count;
    // What generation works out of the template once, for all its individuals.
    if (!share.plan) share.plan = planGeneration(*kind.creatureTemplate, tables, kind.chaosRoll);
    const GenerationPlan& plan = *share.plan;
    renderer.beginKind(kind, buffer);
    for (std::int64_t k = 0; k < kind.count; ++k) {
      if (encounter.explain)
        rollIndividual(kind, plan, random, ++number, roll, explanation);
      else
        rollIndividual(kind, plan, random, ++number, roll);
      renderer.individual(kind, roll.report, buffer);
      if (!flushed(false)) return false;
    }
  }
  renderer.endRoll(buffer);
  return flushed(true);
}

}  // namespace bestiaron
