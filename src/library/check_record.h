// `check` on one record: the values its load read, and from them the
// warnings about a record that loads and the hint for one that does not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/builtin_tables.h"
#include "library/byte_source.h"
#include "library/creature_check.h"
#include "library/creature_file.h"
#include "library/creature_index.h"
#include "library/creature_reader.h"
#include "library/creature_template.h"

namespace bestiaron {

// The values of one load, kept (a record has at most some 140), their
// bytes in one store of this object's own, so that keeping a value makes no
// string of it.
class RecordValues final : public ValueWatcher {
 public:
  // What `bytes` views is held here, valid while this lives and until the
  // next clear().
  using Value = ReadValue;

  RecordValues();
  RecordValues(const RecordValues&) = delete;
  RecordValues& operator=(const RecordValues&) = delete;

  void read(const ReadValue& v) override;
  const std::vector<Value>& values() const { return values_; }
  void clear() {
    values_.clear();
    bytes_.clear();
  }

 private:
  std::vector<Value> values_;
  std::string bytes_;  // the values' bytes, one after another
};

// One record as the load left it.
struct LoadedRecord {
  const ByteSource& source;
  const CreatureEntry& entry;
  const CreatureTemplate& creature;
  const RecordValues& values;
  RecordEnd end;
};

// Warnings about a record that loaded: texts the sheet cuts, fewer hit
// locations than the body's table, values that are not numbers, description
// lines that are key lines and lines after the record that look like more
// description lines.
void warnAboutRecord(const LoadedRecord& record, const BuiltInTables& tables,
                     std::vector<CheckFinding>& out);

// What most likely put a record that failed out of step, from the values
// read before the failure: a value that is not a number where one belongs
// (a comma in an unquoted text, a full-width digit or comma). Empty when
// nothing stands out.
std::string hintForFailedRecord(const RecordValues& values);

}  // namespace bestiaron
