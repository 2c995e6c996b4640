// Generator of the CP932 tables: asks glibc's iconv for the CP932 mapping and
// wcwidth for the widths once, and writes them out as C++ tables. Its output
// is committed as src/text/cp932_table.cpp, so that the program neither needs
// iconv modules at run time nor depends on the glibc of the machine that
// builds it; a test holds the committed file to what this writes now
// (cmake --build build --target cp932_table rewrites it).
//
// Output: a .cpp defining
//   bestiaron::sjis::detail::kDoubleByte[60 * 189]  lead 81-9F,E0-FC x trail 40-FC
//   bestiaron::sjis::detail::kReverse[]              sorted {code point, sjis}
//   bestiaron::sjis::detail::kAmbiguousWidth[]       one bit per kDoubleByte entry
// A zero entry in kDoubleByte means "valid pair shape, no Unicode character".
// A set bit in kAmbiguousWidth means glibc's wcwidth (C.UTF-8) does not call
// the character two columns wide: these are East Asian ambiguous characters
// (■ ↑ ○ ※ ...) that terminals draw one or two columns wide depending on how
// they are set up, so the renderer places them with care.
#include <iconv.h>
#include <wchar.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "text/cp932_index.h"

namespace {

using bestiaron::sjis::kPairCodes;

// Decodes `len` CP932 bytes to exactly one code point, or 0.
std::uint32_t decode(iconv_t cd, const unsigned char* bytes, size_t len) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {static_cast<char>(bytes[0]), len > 1 ? static_cast<char>(bytes[1]) : '\0'};
  char* inp = in;
  size_t inLeft = len;
  std::uint32_t out[4] = {0, 0, 0, 0};
  char* outp = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) return 0;
  if (inLeft != 0 || sizeof out - outLeft != 4) return 0;
  return out[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_cp932 OUTPUT.cpp\n");
    return 2;
  }
  iconv_t toUcs = iconv_open("UTF-32LE", "CP932");
  if (toUcs == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open CP932");
    return 1;
  }

  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) {
    std::fprintf(stderr, "gen_cp932: the C.UTF-8 locale is missing\n");
    return 1;
  }

  std::vector<std::uint16_t> table(kPairCodes, 0);
  std::vector<std::uint8_t> ambiguous((kPairCodes + 7) / 8, 0);
  int ambiguousCount = 0;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> reverse;

  for (int b = 0xA1; b <= 0xDF; ++b) {
    const unsigned char one[1] = {static_cast<unsigned char>(b)};
    std::uint32_t cp = decode(toUcs, one, 1);
    if (cp != 0) reverse.emplace_back(cp, static_cast<std::uint16_t>(b));
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!bestiaron::sjis::isLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const unsigned char two[2] = {static_cast<unsigned char>(lead),
                                    static_cast<unsigned char>(trail)};
      std::uint32_t cp = decode(toUcs, two, 2);
      // The user-defined area maps to the Private Use Area, which no font
      // shows: treat it as having no character.
      if (cp == 0 || cp > 0xFFFF || (cp >= 0xE000 && cp <= 0xF8FF)) continue;
      const int index = bestiaron::sjis::pairIndex(static_cast<unsigned char>(lead),
                                                   static_cast<unsigned char>(trail));
      table[index] = static_cast<std::uint16_t>(cp);
      if (wcwidth(static_cast<wchar_t>(cp)) != 2) {
        ambiguous[index / 8] |= static_cast<std::uint8_t>(1u << (index % 8));
        ++ambiguousCount;
      }
      reverse.emplace_back(cp, static_cast<std::uint16_t>(lead << 8 | trail));
    }
  }
  iconv_close(toUcs);

  // Several CP932 codes can share one code point (NEC and IBM extensions);
  // keep the code that iconv itself picks when encoding, which is the first
  // one in code order for every duplicate in glibc's table.
  std::stable_sort(reverse.begin(), reverse.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  reverse.erase(std::unique(reverse.begin(), reverse.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                reverse.end());

  // Prefer iconv's own encoder choice where it differs from "first in code order".
  iconv_t toSjis = iconv_open("CP932", "UTF-32LE");
  if (toSjis != reinterpret_cast<iconv_t>(-1)) {
    for (auto& [cp, code] : reverse) {
      iconv(toSjis, nullptr, nullptr, nullptr, nullptr);
      std::uint32_t in = cp;
      char* inp = reinterpret_cast<char*>(&in);
      size_t inLeft = 4;
      unsigned char out[4];
      char* outp = reinterpret_cast<char*>(out);
      size_t outLeft = sizeof out;
      if (iconv(toSjis, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
      size_t n = sizeof out - outLeft;
      if (n == 1) code = out[0];
      if (n == 2) code = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    }
    iconv_close(toSjis);
  }

  std::FILE* f = std::fopen(argv[1], "w");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(f,
               "// Generated by tools/gen_cp932.cpp from glibc's CP932 table and wcwidth;\n"
               "// cmake --build build --target cp932_table writes it again. Do not edit.\n"
               "// clang-format off\n"
               "#include <cstdint>\n#include <cstddef>\n"
               "namespace bestiaron::sjis::detail {\n"
               "extern const std::uint16_t kDoubleByte[%d];\n"
               "const std::uint16_t kDoubleByte[%d] = {\n",
               kPairCodes, kPairCodes);
  for (size_t i = 0; i < table.size(); ++i)
    std::fprintf(f, "%u,%s", table[i], i % 16 == 15 ? "\n" : "");
  std::fprintf(f,
               "};\n"
               "extern const std::uint32_t kReverse[%zu][2];\n"
               "extern const std::size_t kReverseSize;\n"
               "const std::uint32_t kReverse[%zu][2] = {\n",
               reverse.size(), reverse.size());
  for (const auto& [cp, code] : reverse) std::fprintf(f, "{%u,%u},\n", cp, code);
  std::fprintf(f, "};\nconst std::size_t kReverseSize = %zu;\n", reverse.size());
  std::fprintf(f,
               "// %d codes are not plainly two columns wide.\n"
               "extern const std::uint8_t kAmbiguousWidth[%zu];\n"
               "const std::uint8_t kAmbiguousWidth[%zu] = {\n",
               ambiguousCount, ambiguous.size(), ambiguous.size());
  for (size_t i = 0; i < ambiguous.size(); ++i)
    std::fprintf(f, "%u,%s", ambiguous[i], i % 16 == 15 ? "\n" : "");
  std::fprintf(f, "};\n}\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
