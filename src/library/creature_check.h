// The findings of `check` on one creature file: every record that does not
// load, with what most likely put it out of step; what a file written in a
// modern editor most often gets wrong; and, as warnings, what loads but does
// not show as its author meant.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "library/builtin_tables.h"
#include "library/byte_source.h"
#include "library/creature_index.h"
#include "library/creature_template.h"

namespace bestiaron {

struct CheckFinding {
  enum class Severity : std::uint8_t {
    Fault,    // a record or the whole file does not load as meant
    Warning,  // it loads, but shows other than its author meant
  };
  // What the file as a whole needs, for the command to spell out.
  enum class Remedy : std::uint8_t {
    None,
    EncodeAsSource,   // it is a UTF-8 source: keep it as one and encode it
    ConvertToSource,  // Shift-JIS with LF line ends: convert it to a source, then encode it
  };

  std::string file;
  std::uint32_t line = 0;  // 1-based, 0 for the whole file
  std::string message;     // the system's message, or English; warnings start "warning: "
  std::string creature;    // Shift-JIS, may be empty
  std::string detail;      // English, may quote the file's bytes
  Severity severity = Severity::Fault;
  Remedy remedy = Remedy::None;
};

struct FileCheck {
  std::vector<CheckFinding> findings;  // in file order, file-wide ones first
  int creatures = 0;                   // the records the scan found
  int faults() const;
  int warnings() const;
};

// Told of every record that loads, as it loads: its index, its number in
// it (from 1) and its template, valid for the call.
using RecordLoaded =
    std::function<void(const CreatureIndex& index, int creature, const CreatureTemplate& tmpl)>;

// Scans the file and loads each of its records, in file order. Texts are
// Shift-JIS.
FileCheck checkCreatureFile(const ByteSource& source, const BuiltInTables& tables,
                            const RecordLoaded& loaded = {});

}  // namespace bestiaron
