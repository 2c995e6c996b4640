// Rolling an encounter through a renderer.
#include "report/model/encounter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "generation/traced_generation.h"

namespace bestiaron {

namespace {

void widenTo(RollInfo& info, std::size_t locations, std::size_t skills, std::size_t weapons,
             std::size_t description) {
  info.maxLocations = std::max(info.maxLocations, static_cast<int>(locations));
  info.maxSkills = std::max(info.maxSkills, static_cast<int>(skills));
  info.maxWeapons = std::max(info.maxWeapons, static_cast<int>(weapons));
  info.maxDescription = std::max(info.maxDescription, static_cast<int>(description));
}

}  // namespace

void widenFor(RollInfo& info, const KindReport& kind) {
  widenTo(info, kind.locations.size(), kind.skills.size(), kind.weapons.size(),
          kind.description.size());
}

void widenFor(RollInfo& info, const CreatureTemplate& creature) {
  const KindRows rows = kindRowsOf(creature);
  widenTo(info, static_cast<std::size_t>(rows.locations), static_cast<std::size_t>(rows.skills),
          static_cast<std::size_t>(rows.weapons), static_cast<std::size_t>(rows.description));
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

// The heading of the kind of `group`: what the roll's start shows of its
// first kinds.
KindReport headingOf(const EncounterGroup& group) {
  KindReport heading;
  heading.category = group.category;
  heading.id = group.id;
  heading.name.assign(group.name);
  heading.creatureTemplate = group.creatureTemplate;
  heading.count = group.count;
  for (std::size_t k = 0; k < 2; ++k) heading.move[k].assign(group.creatureTemplate->moveText[k]);
  heading.chaosRoll = group.chaosRoll;
  return heading;
}

}  // namespace

bool rollEncounter(const Encounter& encounter, const BuiltInTables& tables, RollRenderer& renderer,
                   const OutputSink& sink) {
  // Groups of the same creature (one template, the same chaos choice and
  // name) share one report of the kind and one plan: 100,000 references of
  // one creature make and hold them once. A share's report is made when its
  // first group is rolled and let go after its last, so that a roll holds
  // the reports of the kinds that are still to come again, not of every
  // kind, and a group no more than the index of its share.
  struct Live {
    KindReport kind;
    GenerationPlan plan;
  };
  struct Shared {
    std::size_t lastGroup = 0;
    std::unique_ptr<Live> live;
  };
  std::vector<Shared> shared;
  std::vector<std::size_t> groupShares;
  groupShares.reserve(encounter.groups.size());
  RollInfo info;
  info.seed = encounter.seed;
  info.skip = encounter.skip;
  {
    std::map<std::tuple<const CreatureTemplate*, bool, int, int, std::string_view>, std::size_t>
        sharedOf;
    for (std::size_t g = 0; g < encounter.groups.size(); ++g) {
      const EncounterGroup& group = encounter.groups[g];
      const auto key = std::make_tuple(group.creatureTemplate, group.chaosRoll, group.category,
                                       group.id, std::string_view(group.name));
      const auto [found, added] = sharedOf.emplace(key, shared.size());
      if (added) {
        shared.emplace_back();
        widenFor(info, *group.creatureTemplate);
      }
      shared[found->second].lastGroup = g;
      groupShares.push_back(found->second);
      if (info.firstKinds.size() < kRollKindsNamed) info.firstKinds.push_back(headingOf(group));
      info.individuals += group.count;
    }
  }
  info.kindCount = encounter.groups.size();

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
  KindTableTexts texts(tables);
  std::int64_t number = encounter.firstNumber - 1;
  renderer.beginRoll(info, buffer);
  for (std::size_t g = 0; g < encounter.groups.size(); ++g) {
    const EncounterGroup& group = encounter.groups[g];
    Shared& share = shared[groupShares[g]];
    // What generation works out of the template once, for all its individuals.
    if (!share.live)
      share.live = std::make_unique<Live>(
          Live{makeKindReport(group, texts),
               planGeneration(*group.creatureTemplate, tables, group.chaosRoll)});
    KindReport& kind = share.live->kind;
    const GenerationPlan& plan = share.live->plan;
    kind.count = group.count;
    renderer.beginKind(kind, buffer);
    for (std::int64_t k = 0; k < kind.count; ++k) {
      if (encounter.explain)
        rollIndividual(kind, plan, random, ++number, roll, explanation);
      else
        rollIndividual(kind, plan, random, ++number, roll);
      renderer.individual(kind, roll.report, buffer);
      if (!flushed(false)) return false;
    }
    if (share.lastGroup == g) {
      share.live.reset();
      explanation.forgetKind();
    }
  }
  renderer.endRoll(buffer);
  return flushed(true);
}

}  // namespace bestiaron
