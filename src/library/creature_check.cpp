// `check` on one creature file: the scan's pass, which also looks at the raw
// bytes (line ends, UTF-8, near "nam:" lines), then the load of every record
// with its values watched.
#include "library/creature_check.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "library/check_byte_facts.h"
#include "library/check_record.h"
#include "library/creature_file.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"
#include "library/creature_template.h"

namespace bestiaron {

namespace {

using Severity = CheckFinding::Severity;
using Remedy = CheckFinding::Remedy;

// Severity and remedy are left to their defaults, so an error of the scan or of a load counts as a
// Fault with no remedy.
CheckFinding fromError(const CreatureFileError& e) {
  return {e.file(), e.line(), e.systemMessage(), e.creature(), e.detail()};
}

// A file that is not Shift-JIS with CR LF line ends: the commands that mend
// it are added where the program's name is known (the `check` command).
void findFormatFaults(const std::string& name, const ByteFacts& facts,
                      std::vector<CheckFinding>& out) {
  // Plain ASCII is valid UTF-8 too, so validity alone proves nothing: it takes a multi-byte
  // character as well. A byte-order mark settles it even when later bytes are not valid.
  const bool utf8 = facts.byteOrderMark || (facts.validUtf8() && facts.multiByteUtf8);
  const std::string lfLines =
      std::to_string(facts.bareLfCount) +
      " line(s) end with LF alone, which does not end a line (CR LF does), so no key line on "
      "them is recognised";
  if (utf8) {
    std::string text =
        "the file is UTF-8, not Shift-JIS (CP932), so its Japanese texts show wrongly";
    if (facts.byteOrderMark)
      text += "; it starts with a UTF-8 byte-order mark, so its first line is not \"nam:\"";
    // LF line ends join the UTF-8 finding rather than making a second one, so a file gets at most
    // one format fault and one remedy.
    if (facts.bareLfCount > 0) text += "; " + lfLines;
    out.push_back({name,
                   facts.byteOrderMark ? 1u : facts.firstNonAsciiLine,
                   text,
                   {},
                   {},
                   Severity::Fault,
                   Remedy::EncodeAsSource});
  } else if (facts.bareLfCount > 0) {
    // Plain ASCII is UTF-8 too, and encodes as it is.
    out.push_back({name,
                   facts.firstBareLfLine,
                   lfLines,
                   {},
                   {},
                   Severity::Fault,
                   facts.validUtf8() ? Remedy::EncodeAsSource : Remedy::ConvertToSource});
  }
}

// The lines of the file that records take up, [first, last]; a record that
// failed ends at its fault.
struct RecordLines {
  std::uint32_t first;
  std::uint32_t last;
};

// A near-"nam:" line within a record was read as one of its values, such as a description line, so
// only those outside every range are reported. Both ends of a range belong to it.
void findNearNameLines(const std::string& name, const ByteFacts& facts,
                       const std::vector<RecordLines>& records, std::vector<CheckFinding>& out) {
  for (const NearNameLine& near : facts.nearNameLines) {
    const bool inRecord = std::any_of(records.begin(), records.end(), [&](const RecordLines& r) {
      return near.line >= r.first && near.line <= r.last;
    });
    if (inRecord) continue;
    out.push_back({name,
                   near.line,
                   "the line " + quoteForMessage(near.head) +
                       " is not the key line \"nam:\", so no creature starts here: write "
                       "\"nam:\" alone on its line (nothing before or after it, not even a "
                       "blank) and the name on the next line",
                   {},
                   {},
                   Severity::Fault});
  }
}

// An empty name stops the interactive list's page: the creatures after it
// on that page cannot be chosen there.
void findEmptyNames(const std::string& name, const CreatureIndex& index,
                    std::vector<CheckFinding>& out) {
  for (int i = 1; i <= index.count(); ++i) {
    if (!index.creatureName(i).empty()) continue;
    // The last creature on i's page. Taking 1 off first keeps a page's last creature on its own
    // page: were pages 10 long, creature 10 would give (9 / 10 + 1) * 10 = 10, and creature 13 of
    // 17 would give 20, cut to 17.
    const int pageEnd = std::min(((i - 1) / kListPageSize + 1) * kListPageSize, index.count());
    std::string text = "warning: creature " + std::to_string(i) +
                       " has an empty name: the interactive list ends its page there, so ";
    text += i == pageEnd ? "it cannot be chosen in the list"
                         : "it and creatures " + std::to_string(i + 1) + " to " +
                               std::to_string(pageEnd) + " cannot be chosen in the list";
    text += " (list and roll still reach them by ID)";
    // An entry's line is the one after the name, so the name itself stands one line above.
    out.push_back({name, index.entry(i).line - 1, text, {}, {}, Severity::Warning});
  }
}

}  // namespace

int FileCheck::faults() const {
  return static_cast<int>(
      std::count_if(findings.begin(), findings.end(),
                    [](const CheckFinding& f) { return f.severity == Severity::Fault; }));
}

// Whatever is not a Fault counts as a warning, so a third severity would be counted here too.
int FileCheck::warnings() const { return static_cast<int>(findings.size()) - faults(); }

FileCheck checkCreatureFile(const ByteSource& source, const BuiltInTables& tables,
                            const RecordLoaded& loaded) {
  FileCheck result;
  auto& findings = result.findings;
  const std::string& name = source.name();

  WholeFileScan scanned;
  ByteFacts facts;
  try {
    scanned = scanWholeCreatureFile(source, facts);
  } catch (const CreatureFileError& e) {
    // Without a finished scan there is no index to load from, so this error is the only finding
    // and the creature count stays 0.
    findings.push_back(fromError(e));
    return result;
  }
  // Called once the scan has passed the whole file to the facts, and before any finding is drawn
  // from them.
  facts.finish();
  const CreatureIndex& index = scanned.index;
  const std::uint32_t extraNameLine = scanned.extraNameLine;
  result.creatures = index.count();

  findFormatFaults(name, facts, findings);
  // No return here: the loops below do nothing without creatures, but a near-"nam:" line, which
  // may explain the empty index, is still reported.
  if (index.count() == 0)
    findings.push_back({name, 0, "no \"nam:\" line: the file holds no creature", {}, {}});
  // Kept apart from the file-wide findings so that sorting by line cannot move those from the
  // front.
  std::vector<CheckFinding> recordFindings;
  if (extraNameLine != 0)
    recordFindings.push_back({name,
                              extraNameLine,
                              "more than 99 creatures: the list holds 99 and the scan stops "
                              "after the 99th",
                              {},
                              {}});
  findEmptyNames(name, index, recordFindings);
  std::vector<RecordLines> recordLines;
  recordLines.reserve(static_cast<std::size_t>(index.count()));
  // Reused for every record and not reset between loads: rows past a record's own counts may still
  // hold an earlier record's values, so readers must go by the counts.
  CreatureTemplate creature;
  RecordValues values;
  for (int i = 1; i <= index.count(); ++i) {
    const CreatureEntry& entry = index.entry(i);
    // Otherwise the hint for a failed record would draw on the values of the record before it.
    values.clear();
    // Filled in only when the load succeeds, so the failure path must not read it.
    RecordEnd end;
    std::optional<CreatureFileError> failure;
    try {
      failure = loadCreatureTemplate(source, index, i, tables, creature, values, end);
    } catch (const CreatureFileError& e) {
      // A damaged record comes back as a returned error; one that is thrown joins the same path,
      // so the records after it are still checked.
      failure = e;
    }
    if (failure) {
      CheckFinding f = fromError(*failure);
      const std::string hint = hintForFailedRecord(values);
      if (!hint.empty()) f.detail += (f.detail.empty() ? "" : "; ") + hint;
      recordLines.push_back({entry.line - 2, std::max(failure->line(), entry.line)});
      recordFindings.push_back(std::move(f));
      continue;
    }
    // back() needs a kept value; a record that loads has read at least its 28 ability values.
    recordLines.push_back({entry.line - 2, values.values().back().line});
    warnAboutRecord({source, entry, creature, values, end}, tables, recordFindings);
    // The callback is empty by default, and calling an empty std::function throws.
    if (loaded) loaded(index, i, creature);
  }
  // Must follow the loop, since it needs the ranges of all the records.
  findNearNameLines(name, facts, recordLines, recordFindings);
  // Findings were gathered by kind, not by place. The stable sort puts them in file order and
  // keeps those on one line in the order they were added.
  std::stable_sort(recordFindings.begin(), recordFindings.end(),
                   [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
  findings.insert(findings.end(), std::make_move_iterator(recordFindings.begin()),
                  std::make_move_iterator(recordFindings.end()));
  return result;
}

}  // namespace bestiaron
