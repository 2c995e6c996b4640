// loadBuiltInTables: reads the built-in data sequence into the tables.
#include "library/builtin_tables.h"

#include <stdexcept>
#include <string>

#include "library/builtin_data.h"
#include "text/codec.h"

namespace bestiaron {

namespace {

// Reads the built-in values one after the other, as texts (trimmed, or the
// inside of double quotes) or as numbers.
class DataReader {
 public:
  explicit DataReader(const std::vector<std::string_view>& data) : data_(data) {}

  std::string text() {
    std::string_view v = next();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
      return sjis::lit(v.substr(1, v.size() - 2));
    const auto first = v.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = v.find_last_not_of(' ');
    return sjis::lit(v.substr(first, last - first + 1));
  }

  int number() { return std::stoi(std::string(next())); }

  bool atEnd() const { return pos_ == data_.size(); }

 private:
  std::string_view next() {
    if (pos_ >= data_.size()) throw std::logic_error("built-in data ends early");
    return data_[pos_++];
  }

  const std::vector<std::string_view>& data_;
  std::size_t pos_ = 0;
};

}  // namespace

int BuiltInTables::rowCount(int t) const {
  if (t < 1 || t > kBodyTypes) return 0;
  int n = 0;
  while (n < 12 && !hitLocation[t][n + 1].name.empty()) ++n;
  return n;
}

BuiltInTables loadBuiltInTables() {
  BuiltInTables tables;
  DataReader in(builtInData());
  for (auto& label : tables.charLabel) label = in.text();
  for (int k = 1; k <= 35; ++k) tables.skillName[k] = in.text();
  for (int k = 1; k <= 7; ++k) tables.skillCategoryName[k] = in.text();
  for (int t = 1; t <= kBodyTypes; ++t) {
    const int rows = in.number();
    if (rows < 1 || rows > 12) throw std::logic_error("built-in hit-location table out of range");
    for (int r = 1; r <= rows; ++r) {
      HitLocationRow& row = tables.hitLocation[t][r];
      row.name = in.text();
      row.melee = in.text();
      row.missile = in.text();
      row.shareClass = in.text();
    }
  }
  for (int k = 1; k <= 3; ++k) tables.chooserHelp[k] = in.text();
  if (!in.atEnd()) throw std::logic_error("built-in data has values left over");
  return tables;
}

}  // namespace bestiaron
