// Drawing the tracker screen and its prompts. Colours as the other screens
// use them: white text, cyan headings, the cursor's row reversed; red for
// 0 HP or below, blue (dimmed) for those out of the fight.
#include "ui/screens/tracker_screen.h"

#include <algorithm>
#include <cmath>

#include "text/codec.h"
#include "text/sjis.h"
#include "ui/screen/keys.h"
#include "ui/screens/category_menu.h"

namespace bestiaron {

namespace {

// Paints the whole tracker afresh from a TrackerView on each call and keeps nothing between calls.
// The turn order fills the list from row 3, the selected entry's locations and notes follow below
// it, and the message and key help end the screen. Text passes through put, which turns UTF-8 into
// Shift-JIS of a fixed width. The two prompts share one line editor that writes over the message
// on row 24.
constexpr int kWhite = 7, kCyan = 3, kRed = 4, kBlue = 1, kYellow = 6;
constexpr int kReverse = 8;

// Halves round away from zero: 2.5 shows as 3, -0.5 as -1.
std::string num(double v) { return std::to_string(static_cast<long long>(std::lround(v))); }

// `utf8` in Shift-JIS, cut or padded to exactly `width` columns.
std::string field(std::string_view utf8, int width) {
  std::string out;
  sjis::appendPadded(out, sjis::screenText(utf8), static_cast<std::size_t>(width));
  return out;
}

// The padding wipes whatever longer text stood in the field before. The colour stays set
// afterwards.
void put(Screen& s, int row, int column, int colour, std::string_view utf8, int width) {
  s.locate(row, column);
  s.setColour(colour);
  s.print(field(utf8, width), false);
}

// Drops ASCII blanks only; no byte of a multi-byte UTF-8 character equals one, so such characters
// stay whole.
std::string shortName(const std::string& name) {
  std::string out;
  for (const char c : name)
    if (c != ' ') out += c;
  return out;
}

// Negative numbers stand for PCs, counted from -1: -1 is pcs[0], -3 is pcs[2]. Any other number
// must be found in the state, as the lookup is dereferenced at once.
std::string participantLine(const store::EncounterState& state, const store::TurnEntry& e) {
  if (e.individual < 0) {
    const store::PcState& pc = state.pcs[static_cast<std::size_t>(-e.individual - 1)];
    return "PC " + pc.label;
  }
  const store::IndividualState& i = *state.individual(e.individual);
  std::string line = std::to_string(i.number) + " " + i.name;
  return line;
}

void drawRow(Screen& s, int row, const TrackerView& v, int at) {
  const store::EncounterState& state = *v.state;
  const store::TurnEntry& e = v.order[static_cast<std::size_t>(at)];
  const bool selected = at == v.selected;
  int colour = e.out ? kBlue : kWhite;
  const store::IndividualState* i = e.individual > 0 ? state.individual(e.individual) : nullptr;
  // Red replaces the blue of an entry that is also out; selection then adds its bit, so red
  // selected is 4 | 8 = 12.
  if (i != nullptr && i->down()) colour = kRed;
  if (selected) colour |= kReverse;
  // The five fields adjoin (2 + 5 + 20 + 30 + 22 columns) and together repaint columns 1 to 79.
  put(s, row, 1, colour, at == v.turn ? ">" : " ", 2);
  put(s, row, 3, colour, "SR" + num(e.strikeRank), 5);
  put(s, row, 8, colour, participantLine(state, e), 20);
  std::string points;
  if (i != nullptr) {
    points = "HP " + num(i->hitPoints) + "/" + num(i->rolledHitPoints) + " MP " +
             num(i->magicPoints) + " FP " + num(i->fatiguePoints);
    if (i->down()) points += " DOWN";
  }
  if (e.out) points += " OUT";
  put(s, row, 28, colour, points, 30);
  std::string locations;
  if (i != nullptr)
    for (const auto& l : i->locations) locations += num(l.hitPoints) + (l.down() ? "! " : " ");
  put(s, row, 58, colour, locations, 22);
}

void drawDetail(Screen& s, const TrackerView& v) {
  if (v.order.empty()) return;
  const store::TurnEntry& e = v.order[static_cast<std::size_t>(v.selected)];
  const store::IndividualState* i = e.individual > 0 ? v.state->individual(e.individual) : nullptr;
  std::vector<std::string> notes;
  if (i != nullptr) {
    // Four locations to a row, the cursor's reversed.
    for (std::size_t k = 0; k < i->locations.size() && k < 12; ++k) {
      const auto& l = i->locations[k];
      const int row = 19 + static_cast<int>(k / 4);
      const int column = 1 + static_cast<int>(k % 4) * 20;
      int colour = l.down() ? kRed : kWhite;
      if (static_cast<int>(k) == v.location) colour |= kReverse;
      put(s, row, column, colour,
          std::to_string(k + 1) + " " + shortName(l.name) + " " + num(l.hitPoints) + "/" +
              num(l.rolledHitPoints) + " AP" + num(l.armour),
          19);
    }
    // A copy, so the line put in front below never reaches the encounter's state. Being first, it
    // survives when the row is cut at 80 columns.
    notes = i->notes;
    if (i->lastWhere) {
      const auto& w = *i->lastWhere;
      notes.insert(
          notes.begin(),
          std::string(w.missile ? "missile" : "melee") + " d20 " + std::to_string(w.d20) + ": " +
              (w.location >= 0 ? shortName(i->locations[static_cast<std::size_t>(w.location)].name)
                               : std::string("-")));
    }
  } else if (e.individual < 0) {
    notes = v.state->pcs[static_cast<std::size_t>(-e.individual - 1)].notes;
  }
  std::string text;
  for (const auto& n : notes) text += (text.empty() ? "" : "; ") + n;
  put(s, 22, 1, kYellow, text, 80);
}

// Reads keys into `typed` until RETURN (true) or ESC (false).
bool askLine(Screen& screen, KeySource& keys, std::string_view promptUtf8, std::string& typed,
             bool digits) {
  for (;;) {
    put(screen, 24, 1, kCyan, std::string(promptUtf8) + " " + typed + "_", 80);
    const std::string key = keys.waitForKey(screen);
    if (key == keys::kReturn) return true;
    if (key == keys::kEscape) return false;
    if ((key == "\x7f" || key == "\b") && !typed.empty()) {
      // Keys longer than one byte are ignored. Five characters keep a number between -9999 and
      // 99999, well within int. A backspace on an empty line also comes here and fails both
      // character tests.
      typed.pop_back();
    } else if (key.size() == 1 && typed.size() < (digits ? 5u : 60u)) {
      const char c = key[0];
      const bool fits = digits ? ((c >= '0' && c <= '9') || (c == '-' && typed.empty()))
                               : (c >= 0x20 && c < 0x7F);
      if (fits) typed += c;
    }
  }
}

}  // namespace

void drawTracker(Screen& s, const TrackerView& v) {
  s.setScrollWindow(1, kScreenRows);
  s.clearAll();
  // The background and lower panel of every screen of the program; the
  // panel lies behind the locations, the message and the keys.
  s.setPalette(8, 0x050);
  s.setPalette(9, 0x333);
  paintBackground(s);
  const store::EncounterState& state = *v.state;
  std::string turn;
  if (!v.order.empty()) turn = participantLine(state, v.order[static_cast<std::size_t>(v.turn)]);
  put(s, 1, 1, kCyan | kReverse,
      " 戦闘記録  " + v.name + "   ラウンド " + std::to_string(state.round) + "   手番 " + turn,
      80);
  put(s, 2, 1, kCyan, "   SR   participant         HP / MP / FP                  locations", 80);
  const int count = static_cast<int>(v.order.size());
  // Keeps the selection near the middle without running past either end. With 15 rows and 40
  // entries, selection 20 starts at 13 and selection 38 at 25; a list shorter than the rows starts
  // at 0.
  const int first =
      std::max(0, std::min(v.selected - kTrackerListRows / 2, count - kTrackerListRows));
  for (int r = 0; r < kTrackerListRows && first + r < count; ++r) drawRow(s, 3 + r, v, first + r);
  put(s, 18, 1, kCyan, "", 80);
  drawDetail(s, v);
  put(s, 24, 1, kWhite, v.message, 80);
  put(s, 25, 1, kCyan, "↑↓←→ d傷 h癒 a装甲 m魔力 f疲労 n記 o退/戻 w部位 r次R t手番 u取消 g更新 q終",
      79);
  // put leaves the key help's cyan set.
  s.setColour(kWhite);
}

std::optional<int> askNumber(Screen& screen, KeySource& keys, std::string_view promptUtf8) {
  std::string typed;
  // RETURN on an empty line or a lone "-" asks again with the typed text kept; only ESC gives no
  // number.
  while (askLine(screen, keys, promptUtf8, typed, true)) {
    if (!typed.empty() && typed != "-") return std::stoi(typed);
  }
  return std::nullopt;
}

std::optional<std::string> askText(Screen& screen, KeySource& keys, std::string_view promptUtf8) {
  std::string typed;
  // Unlike askNumber, RETURN on an empty line counts as cancelling.
  if (askLine(screen, keys, promptUtf8, typed, false) && !typed.empty()) return typed;
  return std::nullopt;
}

}  // namespace bestiaron
