// The text sheet: the screen sheet drawn on a model screen, then read off.
#include "ui/screens/sheet_text.h"

#include <algorithm>
#include <cstring>

#include "text/codec.h"
#include "ui/screens/category_menu.h"
#include "ui/screens/machine_banner.h"
#include "ui/screens/start_screen.h"

namespace bestiaron {

namespace {

// The length of `text` without its trailing blanks, found eight bytes at a
// time: most of a sheet's row is blanks.
std::size_t trimmedLength(std::string_view text) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  std::size_t n = text.size();
  for (std::uint64_t w; n >= 8; n -= 8) {
    std::memcpy(&w, text.data() + n - 8, sizeof w);
    if (w != kBlanks) break;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

void appendUtf8Line(std::string& out, std::string_view sjisText) {
  sjis::appendUtf8(out, sjisText.substr(0, trimmedLength(sjisText)), sjis::Invalid::Screen);
  out += '\n';
}

void appendRows(std::string& out, const Screen& screen) {
  for (int r = 2; r <= kScreenRows; ++r) appendUtf8Line(out, screen.rowText(r));
}

// The sheet's window, rows 2 to 25.
void setSheetWindow(Screen& screen) { screen.setScrollWindow(2, kScreenRows); }

void appendDescription(std::string& out, const KindReport& kind) {
  for (const ReportText& line : kind.description) appendUtf8Line(out, line.sjis());
}

// The three columns of every whole number from -99 to 999 as a field of
// three shows it (right-aligned, blanks before); a field of two or one
// shows the last two or one of them for the numbers it holds.
struct ShortNumbers {
  static constexpr int kLeast = -99;
  static constexpr int kMost = 999;
  ShortNumbers() {
    for (int n = kLeast; n <= kMost; ++n) {
      char* t = text[static_cast<std::size_t>(n - kLeast)];
      std::memcpy(t, "   ", 4);
      int m = n < 0 ? -n : n;
      int i = 2;
      do {
        t[i--] = static_cast<char>('0' + m % 10);
        m /= 10;
      } while (m != 0);
      if (n < 0) t[i] = '-';
    }
  }
  char text[kMost - kLeast + 1][4];
};

const ShortNumbers kShortNumbers;

// Writes `value` into a field of `width` (1 to 3) at `p` as Picture does,
// when it is a whole number that fits; false otherwise.
bool writeShortNumber(char* p, std::uint32_t width, double value) {
  // The least and most a field of 1, 2, 3 columns holds.
  static constexpr int kLeast[4] = {0, 0, -9, -99};
  static constexpr int kMost[4] = {0, 9, 99, 999};
  if (!(value >= kLeast[width] && value <= kMost[width])) return false;
  const int whole = static_cast<int>(value);
  if (whole != value) return false;
  const char* t = kShortNumbers.text[whole - ShortNumbers::kLeast];
  if (width == 3) {
    std::memcpy(p, t, 3);
  } else if (width == 2) {
    std::memcpy(p, t + 1, 2);
  } else {
    *p = t[2];
  }
  return true;
}

// Row 23 or 24 with the label and a chaos line, when it is shown as the
// screen would: the line wholly on the row (the label starts at column 3
// and takes 12), its UTF-8 form the screen's (nothing undecodable, no
// control byte). Trailing blanks are trimmed as the row's are.
bool appendChaosRow(std::string& out, std::string_view label, const ChaosLineText& line) {
  if (line.sjis().size() > kScreenColumns - 2 - 12) return false;
  const std::string& utf8 = line.utf8();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7f) return false;
    // U+FFFD, which a stray or unmapped byte became where the screen shows
    // "?" or 〓.
    if (b == 0xef && utf8.compare(i, 3, "\xef\xbf\xbd") == 0) return false;
  }
  out += label;
  out += utf8;
  while (out.back() == ' ') out.pop_back();
  out += '\n';
  return true;
}

}  // namespace

void drawSheetWithSummary(Screen& screen, const SheetData& sheet) {
  drawSheetFrame(screen, sheet.tables);
  writeSheetValues(screen, sheet);
  writeSheetSummary(screen, sheet);
}

Screen sheetScreen(const SheetData& sheet, const std::array<std::uint8_t, 3>& romBytes) {
  Screen screen;
  drawStartScreen(screen);
  showMachineBanner(screen, romBytes);
  // The category menu paints the background; every later screen, the
  // sheet's included, only clears text over it.
  paintBackground(screen);
  drawSheetWithSummary(screen, sheet);
  return screen;
}

std::string sheetText(const SheetData& sheet) {
  Screen screen;
  setSheetWindow(screen);
  drawSheetWithSummary(screen, sheet);
  std::string out;
  appendRows(out, screen);
  appendDescription(out, sheet.kind);
  return out;
}

SheetTextRenderer::SheetTextRenderer(const BuiltInTables& tables)
    : tables_(tables), explanation_(tables) {
  setSheetWindow(frame_);
  drawSheetFrame(frame_, tables_);
}

void SheetTextRenderer::beginKind(const KindReport& kind, std::string& /*out*/) {
  description_.clear();
  appendDescription(description_, kind);
  makeKindText(kind);
}

// The kind's sheet drawn once with placeholders, read off a row at a time
// and split at the changing fields. The kind's text is used only when every
// field stands whole where it was written, on a row that the chaos lines do
// not touch, and the rows' text is the same read whole or in pieces.
void SheetTextRenderer::makeKindText(const KindReport& kind) {
  fillable_ = false;
  head_.clear();
  tail_.clear();
  numbers_.clear();
  texts_.clear();
  static const IndividualReport kNone{};
  Screen screen = frame_;
  const SheetFieldLayout layout = drawSheetKindFields(screen, SheetData{kind, kNone, tables_});
  for (int r = 23; r <= 24; ++r)
    if (trimmedLength(screen.rowText(r)) != 0) return;
  // Which field covers each cell, and whether it is a number.
  struct Owner {
    int field = -1;
    bool number = false;
  };
  std::array<std::array<Owner, kScreenColumns + 1>, kScreenRows + 1> owner{};
  const auto own = [&](const std::vector<SheetFieldPlace>& places, bool number) {
    for (std::size_t f = 0; f < places.size(); ++f) {
      const SheetFieldPlace& p = places[f];
      if (p.row < 2 || p.row > 22 || p.width < 1 || (number && p.width > 3) || p.column < 1 ||
          p.column + p.width - 1 > kScreenColumns)
        return false;
      const std::string_view cells = screen.rowText(p.row).substr(
          static_cast<std::size_t>(p.column - 1), static_cast<std::size_t>(p.width));
      // The placeholder still there: nothing written later covers it.
      const bool placeholder = number ? cells == std::string_view("100").substr(0, cells.size())
                                      : cells.find_first_not_of('~') == std::string_view::npos;
      if (!placeholder) return false;
      if (p.column > 1 &&
          sjis::isLeadByte(static_cast<unsigned char>(screen.rowText(p.row)[p.column - 2])))
        return false;
      for (int c = p.column; c < p.column + p.width; ++c) {
        Owner& o = owner[static_cast<std::size_t>(p.row)][static_cast<std::size_t>(c)];
        if (o.field >= 0) return false;
        o = {static_cast<int>(f), number};
      }
    }
    return true;
  };
  if (!own(layout.numbers, true) || !own(layout.texts, false)) return;
  std::vector<Slot> numbers(layout.numbers.size());
  std::vector<Slot> texts(layout.texts.size());
  std::string head;
  std::string whole;
  for (int r = 2; r <= 22; ++r) {
    const std::string_view row = screen.rowText(r);
    const std::size_t length = trimmedLength(row);
    std::size_t c = 0;  // the next cell, from 0
    while (c < length) {
      const Owner o = owner[static_cast<std::size_t>(r)][c + 1];
      if (o.field < 0) {
        std::size_t end = c + 1;
        while (end < length && owner[static_cast<std::size_t>(r)][end + 1].field < 0) ++end;
        sjis::appendUtf8(head, row.substr(c, end - c), sjis::Invalid::Screen);
        c = end;
        continue;
      }
      const SheetFieldPlace& p =
          (o.number ? layout.numbers : layout.texts)[static_cast<std::size_t>(o.field)];
      // A text field with nothing after it on its row: its blanks would be
      // trimmed or not by what it holds.
      if (!o.number && static_cast<std::size_t>(p.column - 1 + p.width) >= length) return;
      (o.number ? numbers : texts)[static_cast<std::size_t>(o.field)] = {
          static_cast<std::uint32_t>(head.size()), static_cast<std::uint32_t>(p.width)};
      head.append(row.substr(c, static_cast<std::size_t>(p.width)));
      c += static_cast<std::size_t>(p.width);
    }
    head += '\n';
    appendUtf8Line(whole, row);
  }
  if (head != whole) return;
  appendUtf8Line(tail_, screen.rowText(25));
  tail_ += description_;
  head_ = std::move(head);
  numbers_ = std::move(numbers);
  texts_ = std::move(texts);
  fillable_ = true;
}

bool SheetTextRenderer::writeFast(const SheetData& sheet, std::string& out) {
  static const std::string label = "  " + sjis::toUtf8(sjis::lit("混沌の諸相："));
  static const std::string none = label + std::string(kNoChaosFeatures) + "\n";
  sheetFieldValues(sheet, values_);
  if (values_.numberCount != numbers_.size() || values_.textCount != texts_.size()) return false;
  const std::size_t start = out.size();
  out += head_;
  char* const base = out.data() + start;
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    if (!writeShortNumber(base + numbers_[i].at, numbers_[i].width, values_.numbers[i])) {
      out.resize(start);
      return false;
    }
  }
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    // ASCII alone, as the damage bonus is: one byte to a column, cut at the
    // field's width, blanks after.
    const std::string_view text = values_.texts[i];
    const std::size_t width = texts_[i].width;
    const std::size_t kept = std::min(text.size(), width);
    for (std::size_t k = 0; k < kept; ++k) {
      const auto b = static_cast<unsigned char>(text[k]);
      if (b < 0x20 || b > 0x7e) {
        out.resize(start);
        return false;
      }
    }
    if (kept < text.size() && static_cast<unsigned char>(text[kept]) >= 0x80) {
      out.resize(start);
      return false;
    }
    char* p = base + texts_[i].at;
    if (kept != 0) std::memcpy(p, text.data(), kept);
    std::memset(p + kept, ' ', width - kept);
  }
  const IndividualReport& c = sheet.individual;
  bool shown = true;
  if (c.chaosLineCount == 0) {
    out += none;
  } else {
    shown = appendChaosRow(out, label, c.chaosLines[0]);
  }
  if (c.chaosLineCount == 2)
    shown = shown && appendChaosRow(out, label, c.chaosLines[1]);
  else
    out += '\n';
  if (!shown) {
    out.resize(start);
    return false;
  }
  out += tail_;
  return true;
}

void SheetTextRenderer::drawOnScreen(const SheetData& sheet, std::string& out) {
  // The copy is what drawing the frame again would leave: the frame clears
  // the whole window first, and nothing else is ever drawn on screen_.
  screen_ = frame_;
  writeSheetValues(screen_, sheet);
  writeSheetSummary(screen_, sheet);
  appendRows(out, screen_);
  out += description_;
}

void SheetTextRenderer::individual(const KindReport& kind, const IndividualReport& individual,
                                   std::string& out) {
  if (!first_) out += kSheetSeparator;
  first_ = false;
  const SheetData sheet{kind, individual, tables_};
  if (!fillable_ || !writeFast(sheet, out)) drawOnScreen(sheet, out);
  if (individual.explanation != nullptr) {
    out += '\n';
    explanation_.append(out, kind, individual, *individual.explanation);
  }
}

}  // namespace bestiaron
