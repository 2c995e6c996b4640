// A kind's record kept with the encounter, and the kept rolls made again
// from those records. The one file that knows how a roll is put together
// from kinds, plans and individuals beside report/encounter.cpp.
#include "flow/commands/roll_capture.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>
#include <tuple>

#include "library/byte_source.h"
#include "library/creature_file.h"
#include "report/model/encounter.h"
#include "report/render/json_renderer.h"

namespace bestiaron {

namespace {

// Needed because captureKind loads through the overload that reports where a record ends, and that
// one takes a watcher as well.
class IgnoreValues final : public ValueWatcher {
 public:
  void read(const ReadValue& /*value*/) override {}
};

// Bytes [from, to) of `source`.
std::string bytesOf(const ByteSource& source, std::uint64_t from, std::uint64_t to) {
  std::string bytes;
  const auto stream = source.open(from);
  while (bytes.size() < to - from) {
    const std::string_view block = stream->next();
    if (block.empty()) break;
    bytes.append(block.substr(0, std::min<std::size_t>(block.size(), to - from - bytes.size())));
  }
  return bytes;
}

// The kept bytes begin at the creature itself, so a one-entry index with offset 0 and ID 1 stands
// in for the file's scan, whatever ID the creature had there. The kept line number goes into the
// entry.
void loadKept(const store::KeptKind& kind, const BuiltInTables& tables, CreatureTemplate& out) {
  const std::string name = "ZX_" + std::to_string(kind.category) + ".ZXM (kept)";
  MemoryBytes bytes(name, kind.record);
  CreatureIndex index{name, {CreatureEntry{kind.name, 0, kind.line}}};
  loadCreatureTemplate(bytes, index, 1, tables, out);
}

// The templates of kept kinds, each record loaded once however many kinds
// keep it (a creature named again and again): groups point into them.
class KeptTemplates {
 public:
  explicit KeptTemplates(const BuiltInTables& tables) : tables_(tables) {}
  const CreatureTemplate& of(const store::KeptKind& kind) {
    // The key views the kind's own strings, so the kinds must outlive this object and stay
    // unchanged.
    const auto key = std::make_tuple(kind.category, std::string_view(kind.name),
                                     std::string_view(kind.record), kind.line);
    const auto [found, added] = loaded_.emplace(key, nullptr);
    if (added) {
      found->second = &templates_.emplace_back();
      loadKept(kind, tables_, templates_.back());
    }
    return *found->second;
  }

 private:
  const BuiltInTables& tables_;
  // A deque, because growing it at the end leaves earlier templates where they are; the map and
  // the groups hold pointers to them.
  std::deque<CreatureTemplate> templates_;
  std::map<std::tuple<int, std::string_view, std::string_view, std::uint32_t>,
           const CreatureTemplate*>
      loaded_;
};

}  // namespace

void captureKind(CreatureCatalogue& catalogue, const BuiltInTables& tables,
                 const EncounterGroup& group, const ByteSource& file, RollCapture& capture) {
  const CreatureIndex& index = catalogue.index(group.category);
  CreatureTemplate again;
  IgnoreValues ignore;
  RecordEnd end;
  // Loaded again only to learn `end`, where the record stops; the template itself is dropped.
  if (const auto error = loadCreatureTemplate(file, index, group.id, tables, again, ignore, end))
    throw *error;
  const CreatureEntry& entry = index.entry(group.id);
  store::KeptKind& kind = capture.kinds.emplace_back();
  kind.category = group.category;
  kind.id = group.id;
  kind.name = group.name;
  kind.record = bytesOf(file, entry.creatureOffset, end.offset);
  kind.line = entry.line;
  kind.count = group.count;
  kind.chaos = group.chaosRoll;
}

void captureKindAgain(std::size_t kept, const EncounterGroup& group, RollCapture& capture) {
  // A copy, not a reference: push_back may move the vector's elements. Category, ID, name, record
  // and line stay those of the earlier kind, so `group` must be of the same creature.
  store::KeptKind kind = capture.kinds[kept];
  kind.count = group.count;
  kind.chaos = group.chaosRoll;
  capture.kinds.push_back(std::move(kind));
}

// Works in two passes: the first loads every kind and gathers the totals beginRoll needs, the
// second rolls the individuals.
void renderKeptRolls(const std::vector<store::KeptRoll>& rolls, const BuiltInTables& tables,
                     RollRenderer& renderer, const std::vector<bool>& shown, std::string& out,
                     std::int64_t firstNumber) {
  KeptTemplates templates(tables);
  KindTableTexts texts(tables);
  std::vector<std::vector<EncounterGroup>> groups;
  RollInfo info;
  for (const store::KeptRoll& roll : rolls) {
    auto& ofRoll = groups.emplace_back();
    for (const store::KeptKind& kept : roll.kinds) {
      const CreatureTemplate& loaded = templates.of(kept);
      const EncounterGroup& group = ofRoll.emplace_back(
          EncounterGroup{kept.category, kept.id, kept.name, &loaded, kept.count, kept.chaos});
      // The cap limits only the kinds described up front; the counts below take in every kind.
      if (info.firstKinds.size() < kRollKindsNamed)
        info.firstKinds.push_back(makeKindReport(group, texts));
      ++info.kindCount;
      info.individuals += group.count;
      widenFor(info, loaded);
    }
  }
  if (!rolls.empty()) {
    info.seed = rolls.front().seed;
    info.skip = rolls.front().skip;
    for (std::size_t r = 1; r < rolls.size(); ++r) info.laterSeeds.push_back(rolls[r].seed);
  }
  renderer.beginRoll(info, out);
  std::int64_t number = firstNumber - 1;
  IndividualRoll individual;
  for (std::size_t r = 0; r < rolls.size(); ++r) {
    if (r > 0) renderer.seedChanged(rolls[r].seed);
    // One source serves all kinds of a roll in turn, so their order, counts and the skip decide
    // what each individual gets.
    RandomSource random(rolls[r].seed);
    random.skip(rolls[r].skip);
    for (const EncounterGroup& group : groups[r]) {
      // Made for its individuals and let go after them.
      const KindReport kind = makeKindReport(group, texts);
      const GenerationPlan plan = planGeneration(*kind.creatureTemplate, tables, kind.chaosRoll);
      renderer.beginKind(kind, out);
      for (std::int64_t k = 0; k < kind.count; ++k) {
        // Rolled even when not shown, so that the numbers and the random source move on alike for
        // those after it.
        rollIndividual(kind, plan, random, ++number, individual);
        // `shown` counts from individual 1, not from firstNumber: with firstNumber 5 the first one
        // looks at entry 4. Individuals past its end are shown, so an empty `shown` hides none.
        const auto at = static_cast<std::size_t>(number - 1);
        if (at >= shown.size() || shown[at]) renderer.individual(kind, individual.report, out);
      }
    }
  }
  renderer.endRoll(out);
}

std::string keptRollJson(const store::KeptRoll& roll, const BuiltInTables& tables,
                         std::int64_t firstNumber) {
  JsonLinesRenderer json;
  std::string lines;
  renderKeptRolls({roll}, tables, json, {}, lines, firstNumber);
  return lines;
}

}  // namespace bestiaron
