// Location names without the sheet's padding.
#include "report/render/location_name.h"

#include "text/sjis.h"

namespace bestiaron {

std::string unpaddedLocationName(std::string_view sjisName) {
  std::string out;
  for (const sjis::Char& c : sjis::Chars(sjisName))
    if (c.codePoint != U' ' && c.codePoint != U'\u3000') out.append(c.bytes);
  return out;
}

}  // namespace bestiaron
