// loadBuiltInTables: the typed constants of builtin_data.h in Shift-JIS.
#include "library/builtin_tables.h"

#include <cstdio>

#include "library/builtin_data.h"
#include "text/codec.h"

namespace bestiaron {

namespace {

// "01-04", or "12" for a range of one number. Written by hand for the two
// digits the table's numbers have: snprintf took most of loading the tables,
// which every command does.
void appendTwoDigits(std::string& out, int n) {
  if (n < 0 || n > 99) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    out += text;
    return;
  }
  out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
}

std::string rangeText(const D20Range& range) {
  std::string text;
  appendTwoDigits(text, range.from);
  if (range.from != range.to) {
    text += '-';
    appendTwoDigits(text, range.to);
  }
  return text;
}

}  // namespace

int BuiltInTables::rowCount(int t) const {
  // Tables are numbered from 1 but kBodyData from 0, so table 27 is element 26; a number outside 1
  // to 27 has no rows.
  if (t < 1 || t > kBodyTypes) return 0;
  return bodyRows(kBodyData[static_cast<std::size_t>(t - 1)]);
}

const BuiltInTables& sharedBuiltInTables() {
  static const BuiltInTables tables = loadBuiltInTables();
  return tables;
}

BuiltInTables loadBuiltInTables() {
  BuiltInTables tables;
  for (std::size_t k = 0; k < kCharLabelData.size(); ++k)
    tables.charLabel[k] = sjis::lit(kCharLabelData[k]);
  for (std::size_t k = 0; k < kSkillNameData.size(); ++k)
    tables.skillName[k + 1] = sjis::lit(kSkillNameData[k]);
  for (std::size_t k = 0; k < kSkillCategoryData.size(); ++k)
    tables.skillCategoryName[k + 1] = sjis::lit(kSkillCategoryData[k]);
  for (std::size_t t = 0; t < kBodyData.size(); ++t) {
    for (std::size_t r = 0; r < kBodyData[t].size() && kBodyData[t][r].name != nullptr; ++r) {
      const HitLocationData& data = kBodyData[t][r];
      HitLocationRow& row = tables.hitLocation[t + 1][r + 1];
      row.name = sjis::lit(data.name);
      row.melee = rangeText(data.melee);
      row.missile = rangeText(data.missile);
      row.shareClass = std::to_string(data.shareClass);
      row.meleeRange = data.melee;
      row.missileRange = data.missile;
    }
  }
  return tables;
}

}  // namespace bestiaron
