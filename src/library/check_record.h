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

// The values of one load, kept (a record has at most some 140).
class RecordValues final : public ValueWatcher {
 public:
  struct Value {
    ReadValue::Kind kind;
    ValueName what;  // made into text only for a message
    std::uint32_t line;
    std::string bytes;
    bool quoted;
    bool wholeNumber;
    float number;
  };

  void read(const ReadValue& v) override;
  const std::vector<Value>& values() const { return values_; }
  void clear() { values_.clear(); }

 private:
  std::vector<Value> values_;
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
