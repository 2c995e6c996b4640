// Reading GNU Unifont .hex files: lines of "XXXX:" and 32 hex digits (8 x 16)
// or 64 (16 x 16), one glyph row after another.
#include "ui/picture/unifont.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

namespace bestiaron {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The whole file. Memory for it that cannot be had is std::bad_alloc, never
// a short text: `out << in.rdbuf()` swallows the failure and returns what it
// got so far, which then reads as a damaged font.
std::string readWhole(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    throw FontError(file, "not found (it comes with the unifont package)");
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    const int err = errno;
    throw FontError(file, err != 0 ? std::strerror(err) : "cannot be opened");
  }
  std::string text;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec) text.reserve(size);
  char block[64 * 1024];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw FontError(file, "read error");
  return text;
}

// Parses the glyph bits after the colon; false when they are not 32 or 64
// hex digits.
bool parseBits(std::string_view bits, Glyph& g) {
  if (bits.size() != 32 && bits.size() != 64) return false;
  g.width = bits.size() == 32 ? 8 : 16;
  const std::size_t perRow = bits.size() / 16;
  for (int y = 0; y < 16; ++y) {
    unsigned row = 0;
    for (std::size_t k = 0; k < perRow; ++k) {
      const int v = hexValue(bits[y * perRow + k]);
      if (v < 0) return false;
      row = (row << 4) | static_cast<unsigned>(v);
    }
    g.rows[y] = static_cast<std::uint16_t>(g.width == 8 ? row << 8 : row);
  }
  return true;
}

}  // namespace

FontError::FontError(const std::filesystem::path& file, const std::string& why)
    : std::runtime_error("font " + file.string() + ": " + why), file_(file) {}

HexGlyphs::HexGlyphs(const std::filesystem::path& file) : index_(0x10000, -1) {
  const std::string text = readWhole(file);
  glyphs_.reserve(text.size() / 40);
  std::size_t pos = 0;
  int lineNumber = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;

    const std::size_t colon = line.find(':');
    bool ok = colon != std::string_view::npos && colon >= 1 && colon <= 6;
    std::uint32_t cp = 0;
    for (std::size_t k = 0; ok && k < colon; ++k) {
      const int v = hexValue(line[k]);
      ok = v >= 0;
      cp = (cp << 4) | static_cast<std::uint32_t>(v);
    }
    Glyph g;
    ok = ok && parseBits(line.substr(colon + 1), g);
    if (!ok)
      throw FontError(file, "line " + std::to_string(lineNumber) + " is not a .hex font line");
    // The first glyph of a code point wins; planes above the first are
    // never shown.
    if (cp < index_.size() && index_[cp] < 0) {
      index_[cp] = static_cast<std::int32_t>(glyphs_.size());
      glyphs_.push_back(g);
    }
  }
  if (glyphs_.empty()) throw FontError(file, "holds no glyphs");
}

const Glyph* HexGlyphs::find(char32_t cp) const {
  if (cp >= index_.size() || index_[cp] < 0) return nullptr;
  return &glyphs_[static_cast<std::size_t>(index_[cp])];
}

Font::Font(const std::filesystem::path& hexFile) : file_(hexFile), primary_(hexFile) {}

const Glyph* Font::find(char32_t cp) const {
  if (const Glyph* g = primary_.find(cp)) return g;
  std::call_once(fallbackOnce_, [this] {
    const auto other = file_.parent_path() / "unifont.hex";
    std::error_code ec;
    if (other == file_ || !std::filesystem::exists(other, ec)) return;
    // A damaged second file costs only the glyphs it would have added.
    try {
      fallback_ = std::make_unique<HexGlyphs>(other);
    } catch (const FontError&) {
    }
  });
  return fallback_ ? fallback_->find(cp) : nullptr;
}

const Font& sharedFont(const std::filesystem::path& hexFile) {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::unique_ptr<Font>> fonts;
  std::lock_guard lock(mutex);
  auto& slot = fonts[hexFile];
  if (!slot) slot = std::make_unique<Font>(hexFile);
  return *slot;
}

}  // namespace bestiaron
