// libFuzzer target: arbitrary bytes as the document `bestiaron import`
// reads (what `export` writes), imported into a fresh store. Every input
// ends in one of two ways: a refusal (exit status 2, a message, no
// encounter in the store), or an encounter that `show` prints in every
// format and `export` gives back in its canonical form (the document's own
// values, rolls and individuals in order), and whose export imports again
// to the very same export. A crash, a sanitizer report, a hang, any other
// status, a control character in what show prints, or a store that fails
// PRAGMA integrity_check is a fault.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_store_dir.h"
#include "store/store.h"
#include "store/tracker_state.h"
#include "text/codec.h"

namespace {

using namespace bestiaron;
using namespace bestiaron::fuzz;
using nlohmann::json;

struct Shared {
  FuzzDir dir;
  std::string db = dir.file("store.db");
  std::string doc = dir.file("in.json");
};

Shared& shared() {
  static Shared s;
  return s;
}

std::string lowerHex(std::string hex) {
  for (char& c : hex)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return hex;
}

std::string bytesOfHex(const std::string& hex) {
  std::string out;
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
    out += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
  return out;
}

// The document an import of `d` must export: its values as the store holds
// them, the rolls in seq order and the individuals in number order.
json canonical(const json& d) {
  json rolls = json::array();
  std::vector<json> sorted(d["rolls"].begin(), d["rolls"].end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const json& a, const json& b) {
    return a["seq"].get<int>() < b["seq"].get<int>();
  });
  for (const json& r : sorted) {
    json kinds = json::array();
    for (const json& k : r["kinds"]) {
      const std::string name = bytesOfHex(k["nameBytes"].get<std::string>());
      kinds.push_back({{"category", k["category"].get<int>()},
                       {"id", k["id"].get<int>()},
                       {"name", sjis::toUtf8(name)},
                       {"nameBytes", lowerHex(k["nameBytes"].get<std::string>())},
                       {"record", lowerHex(k["record"].get<std::string>())},
                       {"line", k["line"].get<std::uint32_t>()},
                       {"count", k["count"].get<std::int64_t>()},
                       {"chaos", k["chaos"].get<bool>()}});
    }
    rolls.push_back({{"seq", r["seq"].get<int>()},
                     {"references", r["references"].get<std::vector<std::string>>()},
                     {"seed", r["seed"].get<std::uint32_t>()},
                     {"skip", r["skip"].get<std::uint64_t>()},
                     {"dataDir", r["dataDir"].get<std::string>()},
                     {"keptAt", r["keptAt"].get<std::string>()},
                     {"kinds", kinds}});
  }
  std::vector<json> individuals(d["individuals"].begin(), d["individuals"].end());
  std::stable_sort(individuals.begin(), individuals.end(), [](const json& a, const json& b) {
    return a["number"].get<std::int64_t>() < b["number"].get<std::int64_t>();
  });
  json kept = json::array();
  for (const json& i : individuals)
    kept.push_back({{"number", i["number"].get<std::int64_t>()},
                    {"roll", i["roll"].get<int>()},
                    {"line", i["line"].get<std::string>()}});
  json log = json::array();
  for (const json& a : d["log"])
    log.push_back({{"kind", a["kind"].get<std::string>()},
                   {"individual", a["individual"].get<std::int64_t>()},
                   {"location", a["location"].get<int>()},
                   {"amount", a["amount"].get<double>()},
                   {"flag", a["flag"].get<int>()},
                   {"text", a["text"].get<std::string>()},
                   {"at", a["at"].get<std::string>()},
                   {"frontEnd", a["frontEnd"].get<std::string>()}});
  return {{"bestiaronEncounter", 1},
          {"name", d["name"].get<std::string>()},
          {"keptAt", d["keptAt"].get<std::string>()},
          {"note", d["note"].get<std::string>()},
          {"rolls", rolls},
          {"individuals", kept},
          {"log", log}};
}

Run importInto(const Shared& s, const std::string& document) {
  writeFile(s.doc, document);
  return run({"import", s.doc, "--store", s.db});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Shared& s = shared();
  removeStore(s.db);
  const std::string input(reinterpret_cast<const char*>(data), size);
  // A skip costs time in proportion (up to seconds in a build for
  // programs, minutes in this one): a document that asks for many is left
  // out, so that a time-out means a hang.
  if (const json d = json::parse(input, nullptr, false); d.is_object() && d.contains("rolls"))
    for (const json& r : d["rolls"])
      if (r.is_object() && r.contains("skip") && r["skip"].is_number() &&
          r["skip"].get<double>() > 100'000)
        return 0;
  const Run imported = importInto(s, input);
  if (imported.status == 2) {
    if (imported.err.rfind("import: ", 0) != 0 || !imported.out.empty())
      fault("a refusal without its message", imported);
    if (!printable(imported.err))
      fault("a refusal that sends the document's bytes as they are", imported);
    if (std::filesystem::exists(s.db)) {
      checkIntegrity(s.db);
      const Run listed = run({"encounters", "--format", "json", "--store", s.db});
      if (listed.status != 0 || listed.out.find("\"name\"") != std::string::npos)
        fault("a refused import left something in the store", listed);
    }
    return 0;
  }
  if (imported.status != 0) fault("import: neither imported nor refused", imported);
  if (holdsControl(imported.out)) fault("import told a control character", imported);
  checkIntegrity(s.db);

  const json d = json::parse(input);
  const std::string name = d["name"].get<std::string>();
  // The state its log gives stays within what was rolled, as track keeps it.
  {
    const auto e = store::Store::open(s.db, store::Store::Access::Read)->find(name);
    if (!e) fault("the imported encounter is not found by its name", imported);
    const auto state = store::computeState(e->individuals, e->log);
    if (!state.unreadable.empty()) fault("an imported line does not read", imported);
    for (const auto& i : state.individuals) {
      bool over = i.hitPoints > i.rolledHitPoints || i.magicPoints > i.rolledMagicPoints ||
                  i.fatiguePoints > i.rolledFatiguePoints;
      for (const auto& l : i.locations)
        over = over || l.hitPoints > l.rolledHitPoints || l.armour < 0;
      if (over) fault("an imported log gives points above their rolled values", imported);
    }
  }
  for (const char* format : {"sheet", "table", "markdown", "csv", "html", "json"}) {
    const Run shown = run({"show", name, "--format", format, "--store", s.db});
    if (shown.status != 0 || !shown.err.empty())
      fault(std::string("show --format ") + format + " of an imported encounter", shown);
    if (holdsControl(shown.out))
      fault(std::string("show --format ") + format + " sends a control character", shown);
  }
  const Run exported = run({"export", name, "--store", s.db});
  if (exported.status != 0) fault("export of an imported encounter", exported);
  const std::string expected = canonical(d).dump(1, ' ', false, json::error_handler_t::replace);
  if (exported.out != expected + "\n")
    fault("the export is not the imported document:\n" + expected, exported);

  // The export imports again, and exports to itself.
  removeStore(s.db);
  const Run again = importInto(s, exported.out);
  if (again.status != 0) fault("the export does not import", again);
  const Run second = run({"export", name, "--store", s.db});
  if (second.out != exported.out) fault("export, import, export changed the document", second);
  checkIntegrity(s.db);
  return 0;
}
