// The keyboard decoder: xterm, VT, rxvt and Linux console sequences to key texts.
#include "ui/terminal/key_parser.h"

#include <cstdlib>

#include "ui/screen/keys.h"

namespace bestiaron {

namespace {

// A sequence longer than this is no key; it is read to its end and dropped.
constexpr std::size_t kMaxParams = 32;

std::string special(int code) { return std::string{'\0', static_cast<char>(code)}; }

// f·1 to f·10 are 0, 59 to 68; with SHIFT 0, 84 to 93.
std::string functionKey(int n, bool shift) {
  if (n < 1 || n > 10) return {};
  return special((shift ? 84 : 59) + n - 1);
}

// Parameters "a;b;c" as numbers; a missing one is 0.
std::vector<int> numbers(const std::string& params) {
  std::vector<int> out{0};
  for (char c : params) {
    if (c == ';') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (out.back() < 10000) out.back() = out.back() * 10 + (c - '0');
    }
  }
  return out;
}

// xterm's modifier parameter is 1 + (1 shift, 2 alt, 4 control ...).
bool shifted(int modifier) { return modifier > 1 && ((modifier - 1) & 1); }

// The final bytes shared by the CSI and SS3 forms of the cursor and function keys.
std::string letterKey(unsigned char final, bool shift) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return special(77);  // cursor right
    case 'D':
      return special(75);  // cursor left
    case 'H':
      return special(71);  // HOME
    case 'F':
      return special(79);  // End stands for HELP
    case 'P':
      return functionKey(1, shift);
    case 'Q':
      return functionKey(2, shift);
    case 'R':
      return functionKey(3, shift);
    case 'S':
      return functionKey(4, shift);
    default:
      return {};
  }
}

// ESC [ n ~ : the editing keys and f·1 to f·10 (11-15, 17-21; 16 is skipped).
std::string tildeKey(int n, bool shift) {
  switch (n) {
    case 1:
    case 7:
      return special(71);  // HOME
    case 2:
      return special(82);  // INS
    case 3:
      return special(83);  // DEL
    case 4:
    case 8:
      return special(79);  // End: HELP
    case 5:
      return keys::kRollDown;  // PageUp: the previous block
    case 6:
      return keys::kRollUp;  // PageDown: the next block
    default:
      break;
  }
  if (n >= 11 && n <= 15) return functionKey(n - 10, shift);
  if (n >= 17 && n <= 21) return functionKey(n - 11, shift);
  return {};
}

}  // namespace

std::vector<std::string> KeyParser::feed(std::string_view bytes) {
  std::vector<std::string> out;
  for (char c : bytes) step(static_cast<unsigned char>(c), out);
  return out;
}

std::vector<std::string> KeyParser::timeout() {
  std::vector<std::string> out;
  if (state_ == State::Escape) out.push_back(keys::kEscape);
  state_ = State::Ground;
  params_.clear();
  return out;
}

void KeyParser::step(unsigned char b, std::vector<std::string>& out) {
  switch (state_) {
    case State::Ground:
      if (b == '\r' || b == '\n') {
        out.push_back(keys::kReturn);
      } else if (b == 0x1B) {
        state_ = State::Escape;
      } else if (b >= 0x20 && b < 0x7F) {
        out.emplace_back(1, static_cast<char>(b));
      }
      // Other control bytes and UTF-8 from an input method are no keys here.
      return;

    case State::Escape:
      if (b == '[') {
        state_ = State::Csi;
        params_.clear();
      } else if (b == 'O') {
        state_ = State::Ss3;
        params_.clear();
      } else if (b == 0x1B) {
        // ESC ESC: the first one stood alone; the second may start a sequence.
        out.push_back(keys::kEscape);
      } else if (b < 0x20 || b == 0x7F) {
        // ESC then RETURN (or another control byte) typed within the escape
        // delay: no sequence starts so, so the ESC stood alone.
        out.push_back(keys::kEscape);
        state_ = State::Ground;
        step(b, out);
      } else {
        // ESC and a key at once is that key with Alt (Meta): no key of ours.
        state_ = State::Ground;
      }
      return;

    case State::LinuxFunction:
      // The Linux console's f·1 to f·5: ESC [ [ A to ESC [ [ E.
      state_ = State::Ground;
      if (b >= 'A' && b <= 'E') {
        out.push_back(functionKey(b - 'A' + 1, false));
      } else if (b < 0x20 || b >= 0x7F) {
        step(b, out);
      }
      return;

    case State::Csi:
    case State::Ss3:
      if (b >= 0x20 && b <= 0x3F) {
        if (params_.size() < kMaxParams)
          params_ += static_cast<char>(b);
        else
          params_[0] = '!';  // too long: marks the sequence as no key
      } else if (b >= 0x40 && b <= 0x7E) {
        if (state_ == State::Csi && b == '[' && params_.empty()) {
          state_ = State::LinuxFunction;
          return;
        }
        const State was = state_;
        state_ = State::Ground;
        if (was == State::Csi)
          finishCsi(b, out);
        else
          finishSs3(b, out);
        params_.clear();
      } else {
        // A control byte inside a sequence cuts it off; the byte counts on
        // its own (an ESC starts the next sequence).
        state_ = State::Ground;
        params_.clear();
        step(b, out);
      }
      return;
  }
}

void KeyParser::finishCsi(unsigned char final, std::vector<std::string>& out) {
  // Private (ESC [ ? ..., ESC [ < ...) and intermediate bytes: replies and
  // mouse reports, which are never keys.
  for (char c : params_)
    if (!((c >= '0' && c <= '9') || c == ';')) return;
  const std::vector<int> n = numbers(params_);
  const bool shift = n.size() > 1 && shifted(n[1]);
  std::string key = final == '~' ? tildeKey(n[0], shift) : letterKey(final, shift);
  if (!key.empty()) out.push_back(std::move(key));
}

void KeyParser::finishSs3(unsigned char final, std::vector<std::string>& out) {
  for (char c : params_)
    if (!((c >= '0' && c <= '9') || c == ';')) return;
  if (final == 'M') {  // Enter of the keypad in application mode
    out.push_back(keys::kReturn);
    return;
  }
  const std::vector<int> n = numbers(params_);
  std::string key = letterKey(final, shifted(n.back()));
  if (!key.empty()) out.push_back(std::move(key));
}

}  // namespace bestiaron
