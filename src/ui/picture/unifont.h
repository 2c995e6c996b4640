// Bitmap glyphs from GNU Unifont's .hex files, for drawing the text screen
// into a picture: 8 x 16 glyphs for one-byte cells, 16 x 16 for two-byte cells.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace bestiaron {

// Debian's unifont package installs the Japanese variant here.
inline constexpr const char* kUnifontJpPath = "/usr/share/unifont/unifont_jp.hex";

// The font file is missing, unreadable or not a .hex font.
class FontError : public std::runtime_error {
 public:
  FontError(const std::filesystem::path& file, const std::string& why);
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

struct Glyph {
  int width = 8;  // 8 or 16 dots
  // One row a line, top to bottom; bit 15 is the leftmost dot, so an 8-wide
  // glyph sits in bits 15-8.
  std::array<std::uint16_t, 16> rows{};
  bool dot(int x, int y) const { return ((rows[y] >> (15 - x)) & 1) != 0; }
};

// One parsed .hex file. Only the Basic Multilingual Plane is kept: every
// character CP932 decodes to lies in it.
class HexGlyphs {
 public:
  explicit HexGlyphs(const std::filesystem::path& file);
  const Glyph* find(char32_t cp) const;

 private:
  std::vector<std::int32_t> index_;  // per code point: -1 or a place in glyphs_
  std::vector<Glyph> glyphs_;
};

// The Japanese file, and unifont.hex beside it for code points the Japanese
// file lacks. The second file is read only the first time such a code point
// is asked for; with Debian's files that never happens for text the screen
// can hold, so a picture costs one file's parse.
class Font {
 public:
  explicit Font(const std::filesystem::path& hexFile = kUnifontJpPath);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null when neither file has the code point.
  const Glyph* find(char32_t cp) const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  HexGlyphs primary_;
  mutable std::once_flag fallbackOnce_;
  mutable std::unique_ptr<HexGlyphs> fallback_;
};

// The font of hexFile, parsed the first time a picture asks for it and kept
// for the rest of the process. Throws FontError when it cannot be read (and
// tries again on the next call, so installing the font mid-session helps).
const Font& sharedFont(const std::filesystem::path& hexFile = kUnifontJpPath);

}  // namespace bestiaron
