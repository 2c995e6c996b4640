// Rolling an encounter through a renderer.
#include "report/model/encounter.h"

#include <algorithm>
#include <string>

#include "generation/traced_generation.h"

namespace bestiaron {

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

bool rollEncounter(const Encounter& encounter, const BuiltInTables& tables, RollRenderer& renderer,
                   const OutputSink& sink) {
  std::vector<KindReport> kinds;
  RollInfo info;
  info.seed = encounter.seed;
  info.skip = encounter.skip;
  for (const EncounterGroup& group : encounter.groups) {
    const KindReport& kind = kinds.emplace_back(makeKindReport(group, tables));
    info.individuals += group.count;
    info.maxLocations = std::max(info.maxLocations, static_cast<int>(kind.locations.size()));
    info.maxSkills = std::max(info.maxSkills, static_cast<int>(kind.skills.size()));
    info.maxWeapons = std::max(info.maxWeapons, static_cast<int>(kind.weapons.size()));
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
  for (const KindReport& kind : kinds) {
    // What generation works out of the template once, for all its individuals.
    const GenerationPlan plan = planGeneration(*kind.creatureTemplate, tables, kind.chaosRoll);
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
