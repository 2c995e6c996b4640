// The roster as Markdown tables.
#include "report/render/roster_markdown_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bestiaron {

namespace {

// The columns a cell's text is padded to; the delimiter row takes as many
// dashes and a colon, so that the pipes of every row line up.
std::size_t roomOf(const RosterColumn& c) { return static_cast<std::size_t>(std::max(3, c.width)); }

// Which bytes take a backslash: 1 in a cell and a heading, 2 in a heading
// only. Looked up, since every byte of every cell asks.
constexpr auto kMarkdownSpecial = [] {
  std::array<unsigned char, 256> special{};
  for (const char c : std::string_view("\\`*_[]<>|~&")) special[static_cast<unsigned char>(c)] = 1;
  special['#'] = 2;
  return special;
}();

// How many of `text`'s bytes take a backslash in a table cell.
int markdownEscapes(std::string_view text) {
  int n = 0;
  for (const char c : text) n += kMarkdownSpecial[static_cast<unsigned char>(c)] & 1;
  return n;
}

// The same for a text with RosterCells::kSlack blanks after it (which take
// none): sixteen bytes at a time compared with each character that takes
// one, which a chaos feature's text nearly never holds.
int paddedMarkdownEscapes(std::string_view text) {
#if defined(__SSE2__)
  static_assert(RosterCells::kSlack >= 16);
  for (std::size_t i = 0; i < text.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    auto is = [&b](char c) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(c)); };
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_or_si128(is('\\'), is('`')), _mm_or_si128(is('*'), is('_'))),
                     _mm_or_si128(_mm_or_si128(is('['), is(']')), _mm_or_si128(is('<'), is('>')))),
        _mm_or_si128(_mm_or_si128(is('|'), is('~')), is('&')));
    if (_mm_movemask_epi8(found) != 0) return markdownEscapes(text);
  }
  return 0;
#else
  return markdownEscapes(text);
#endif
}

// `text` escaped at p, which has room for twice its bytes: `escapes` is 1
// for a cell, 3 for a heading.
char* putEscaped(char* p, std::string_view text, unsigned char escapes) {
  for (const char c : text) {
    if ((kMarkdownSpecial[static_cast<unsigned char>(c)] & escapes) != 0) *p++ = '\\';
    *p++ = c;
  }
  return p;
}

}  // namespace

int appendMarkdownEscaped(std::string& out, std::string_view text, bool heading) {
  const std::size_t start = out.size();
  out.resize(start + 2 * text.size());
  char* const end = putEscaped(out.data() + start, text, heading ? 3 : 1);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return static_cast<int>(out.size() - start - text.size());
}

void RosterMarkdownRenderer::beginRoll(const RollInfo& roll, std::string& /*out*/) {
  numberWidth_ =
      static_cast<int>(std::to_string(std::max<std::int64_t>(roll.individuals, 1)).size());
  firstKind_ = true;
}

void RosterMarkdownRenderer::beginKind(const KindReport& kind, std::string& out) {
  columns_.emplace(kind, numberWidth_, chaos_);
  if (!firstKind_) out += '\n';
  firstKind_ = false;
  out += "### ";
  appendMarkdownEscaped(out, columns_->title(), true);
  out += "\n\n";
  // The most bytes a row takes but for its cells' own (which escaping can
  // double): a pipe, and a blank, the padding and " |" for each cell.
  rowRoom_ = 2 + RosterCells::kSlack;
  for (const RosterColumn& c : columns_->columns()) rowRoom_ += roomOf(c) + 3;
  columns_->labels(cells_);
  appendRow(cells_, true, out);
  template_ = RosterRowTemplate();
  rowsOfKind_ = 0;
  out += '|';
  for (const RosterColumn& c : columns_->columns()) {
    const std::size_t dashes = roomOf(c) + 1;
    if (c.rightAligned) {
      out.append(dashes, '-');
      out += ':';
    } else {
      out += ':';
      out.append(dashes, '-');
    }
    out += '|';
  }
  out += '\n';
}

void RosterMarkdownRenderer::makeTemplate() {
  template_ = RosterRowTemplate();
  const std::vector<RosterColumn>& columns = columns_->columns();
  if (!rowTemplates_ || columns.empty()) return;
  // Every varying cell as wide as its padding: the rows of an individual
  // whose cells all fit.
  std::vector<int> widths;
  for (const RosterColumn& c : columns) widths.push_back(static_cast<int>(roomOf(c)));
  RosterCells cells;
  columns_->placeholders(widths, cells);
  const std::size_t room = rowRoom_ + 2 * cells.bytes();
  if (rowBuffer_.size() < room) rowBuffer_.resize(room);
  char* const first = rowBuffer_.data();
  char* p = first;
  *p++ = '|';
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    const std::string_view text = cells.text(i);
    p = putCell(i, text, cells.width(i), columns[i].rightAligned ? 0 : markdownEscapes(text), p);
  }
  columns_->makeTemplate(std::string_view(first, static_cast<std::size_t>(p - first)), widths,
                         template_);
}

void RosterMarkdownRenderer::individual(const KindReport& /*kind*/,
                                        const IndividualReport& individual, std::string& out) {
  if (++rowsOfKind_ == kRowTemplateFromRow) makeTemplate();
  if (!template_.empty()) {
    std::size_t chaosWidth = 0;
    const std::string_view chaos = chaos_.padded(individual, chaosText_, chaosWidth);
    const std::size_t room = template_.size() + rowRoom_ + 2 * chaos.size() + RosterCells::kSlack;
    if (rowBuffer_.size() < room) rowBuffer_.resize(room);
    char* const first = rowBuffer_.data();
    bool overflow = false;
    char* p = columns_->putRow(template_, individual, first, overflow);
    if (!overflow) {
      p = putCell(columns_->columns().size() - 1, chaos, static_cast<int>(chaosWidth),
                  paddedMarkdownEscapes(chaos), p);
      *p++ = '\n';
      out.append(first, static_cast<std::size_t>(p - first));
      return;
    }
  }
  columns_->cells(individual, cells_);
  appendRow(cells_, false, out);
}

char* RosterMarkdownRenderer::putCell(std::size_t i, std::string_view text, int width, int escapes,
                                      char* p) const {
  const RosterColumn& c = columns_->columns()[i];
  const std::size_t shown = static_cast<std::size_t>(width + escapes);
  const std::size_t room = roomOf(c);
  const std::size_t pad = room > shown ? room - shown : 0;
  *p++ = ' ';
  if (c.rightAligned) p = putBlanks(p, pad);
  if (escapes != 0) {
    p = putEscaped(p, text, 1);
  } else {
    if (text.size() <= RosterCells::kSlack)
      std::memcpy(p, text.data(), RosterCells::kSlack);
    else
      std::memcpy(p, text.data(), text.size());
    p += text.size();
  }
  if (!c.rightAligned) p = putBlanks(p, pad);
  *p++ = ' ';
  *p++ = '|';
  return p;
}

void RosterMarkdownRenderer::appendRow(const RosterCells& cells, bool labels, std::string& out) {
  const std::size_t room = rowRoom_ + 2 * cells.bytes();
  if (rowBuffer_.size() < room) rowBuffer_.resize(room);
  const RosterColumn* const columns = columns_->columns().data();
  char* const first = rowBuffer_.data();
  char* p = first;
  *p++ = '|';
  const std::size_t n = cells.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view text = cells.text(i);
    // Numbers (the right-aligned cells) are digits, signs and dice.
    const int escapes = labels || !columns[i].rightAligned ? markdownEscapes(text) : 0;
    p = putCell(i, text, cells.width(i), escapes, p);
  }
  *p++ = '\n';
  out.append(first, static_cast<std::size_t>(p - first));
}

}  // namespace bestiaron
