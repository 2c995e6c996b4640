// The keyboard decoder: byte sequences to key texts, the ESC time-out, and
// sequences split between reads.
#include "ui/terminal/key_parser.h"

#include <gtest/gtest.h>

#include "ui/screen/keys.h"
#include "ui/terminal/terminal_keys.h"

namespace bestiaron {
namespace {

using Keys = std::vector<std::string>;

// The braces make a two-byte string, a NUL and then the code, where a C string literal would end
// at the NUL. The NUL keeps these keys apart from typed letters: code(75) is NUL and 'K', while
// typing K gives "K" alone.
std::string code(int c) { return std::string{'\0', static_cast<char>(c)}; }

struct Case {
  const char* name;
  // A std::string rather than a C string, so that a case can hold a NUL; the control-byte case
  // passes its length, 5, for that reason.
  std::string bytes;
  // The key texts in the order they are typed; empty where the bytes are consumed without giving a
  // key.
  Keys keys;
};

TEST(KeyParser, DecodesWholeSequences) {
  const std::vector<Case> cases = {
      {"CR", "\r", {keys::kReturn}},
      {"LF", "\n", {keys::kReturn}},
      {"CR LF are two", "\r\n", {keys::kReturn, keys::kReturn}},
      {"letters", "aZ9 ", {"a", "Z", "9", " "}},
      {"up CSI", "\x1b[A", {keys::kUp}},
      {"down CSI", "\x1b[B", {keys::kDown}},
      {"up SS3", "\x1bOA", {keys::kUp}},
      {"down SS3", "\x1bOB", {keys::kDown}},
      {"ctrl-up is up", "\x1b[1;5A", {keys::kUp}},
      {"PageDown is ROLL UP", "\x1b[6~", {keys::kRollUp}},
      {"PageUp is ROLL DOWN", "\x1b[5~", {keys::kRollDown}},
      {"left right", "\x1b[D\x1b[C", {code(75), code(77)}},
      {"insert delete", "\x1b[2~\x1b[3~", {code(82), code(83)}},
      {"home forms", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {code(71), code(71), code(71), code(71)}},
      {"end is HELP", "\x1b[F\x1b[4~", {code(79), code(79)}},
      {"F1 F4 SS3", "\x1bOP\x1bOS", {code(59), code(62)}},
      {"F5 F10", "\x1b[15~\x1b[21~", {code(63), code(68)}},
      {"shift F1 F10", "\x1b[1;2P\x1b[21;2~", {code(84), code(93)}},
      {"linux console F1 F5", "\x1b[[A\x1b[[E", {code(59), code(63)}},
      {"keypad enter", "\x1bOM", {keys::kReturn}},
      {"F11 has no code", "\x1b[23~", {}},
      {"unknown CSI ignored whole", "\x1b[12;34;56zq", {"q"}},
      {"private CSI ignored", "\x1b[?1;2c\x1b[<0;3;4M", {}},
      {"intermediate CSI ignored", "\x1b[1 q", {}},
      {"ESC ESC then a sequence", "\x1b\x1b[A", {keys::kEscape, keys::kUp}},
      {"alt-letter ignored", "\x1bxy", {"y"}},
      {"ESC then RETURN at once", "\x1b\r", {keys::kEscape, keys::kReturn}},
      {"control bytes ignored", std::string("\t\b\x7f\x01\0", 5), {}},
      {"UTF-8 ignored",
       "\xe6\x97\xa5"
       "a",
       {"a"}},
      {"CR cuts a sequence", "\x1b[1\r", {keys::kReturn}},
      {"overlong sequence ignored", "\x1b[" + std::string(100, '1') + "A", {}},
  };
  for (const Case& c : cases) {
    // A new parser for each case, so that bytes left waiting by one cannot change how the next is
    // read.
    KeyParser p;
    EXPECT_EQ(p.feed(c.bytes), c.keys) << c.name;
    // An ignored sequence and one still waiting for its end both give no keys; only this check
    // tells them apart.
    EXPECT_FALSE(p.pending()) << c.name;
  }
}

// One parser runs through all the steps, so each starts from the state the step before it left.
TEST(KeyParser, LoneEscapeNeedsTheTimeout) {
  KeyParser p;
  EXPECT_EQ(p.feed("\x1b"), Keys{});
  EXPECT_TRUE(p.pending());
  EXPECT_EQ(p.timeout(), Keys{keys::kEscape});
  EXPECT_FALSE(p.pending());
  // The ESC key is given once; a time-out with nothing waiting gives nothing.
  EXPECT_EQ(p.timeout(), Keys{});

  // ESC ESC: the first is settled at once, the second waits.
  EXPECT_EQ(p.feed("\x1b\x1b"), Keys{keys::kEscape});
  EXPECT_EQ(p.timeout(), Keys{keys::kEscape});

  // An unfinished sequence is dropped, and what follows is read afresh.
  EXPECT_EQ(p.feed("\x1b["), Keys{});
  // Unlike a lone ESC, ESC with "[" after it gives no ESC key when time runs out.
  EXPECT_EQ(p.timeout(), Keys{});
  // Had the "[" been kept, this A would have completed the up arrow.
  EXPECT_EQ(p.feed("A"), Keys{"A"});
}

// An arrow key whose ESC came alone (over ssh the rest can follow tens of
// milliseconds later) is one key as long as its rest comes before the
// time-out; only the time-out makes the ESC the ESC key.
TEST(KeyParser, ASplitArrowKeyIsOneKeyUntilTheTimeout) {
  KeyParser p;
  EXPECT_EQ(p.feed("\x1b"), Keys{});
  EXPECT_EQ(p.feed("[B"), Keys{keys::kDown});
  EXPECT_EQ(p.feed("\x1b"), Keys{});
  EXPECT_EQ(p.feed("["), Keys{});
  // The second split falls after the "[", so the parser must go on waiting through more than one
  // read.
  EXPECT_TRUE(p.pending());
  EXPECT_EQ(p.feed("A"), Keys{keys::kUp});
  EXPECT_EQ(p.feed("\x1b"), Keys{});
  EXPECT_EQ(p.timeout(), Keys{keys::kEscape});
  // The same bytes gave the down arrow above; after the time-out they are two typed characters.
  // The outer parentheses keep the macro from taking the comma in the braces as one between its
  // arguments.
  EXPECT_EQ(p.feed("[B"), (Keys{"[", "B"}));
}

// Only a text made wholly of digits counts, up to 60000. A larger value gives the default and is
// not lowered to the limit, and the 20-digit one would not fit in 64 bits.
TEST(EscapeDelay, EscdelayInMillisecondsOrTheDefault) {
  const std::pair<const char*, int> cases[] = {
      {nullptr, kDefaultEscapeDelayMs},
      {"", kDefaultEscapeDelayMs},
      {"0", 0},
      {"25", 25},
      {"1000", 1000},
      {"0100", 100},  // decimal, whatever the leading zero
      {"60000", 60000},
      {"60001", kDefaultEscapeDelayMs},
      {"99999999999999999999", kDefaultEscapeDelayMs},
      {"-5", kDefaultEscapeDelayMs},
      {"+5", kDefaultEscapeDelayMs},
      {" 5", kDefaultEscapeDelayMs},
      {"5ms", kDefaultEscapeDelayMs},
      {"1.5", kDefaultEscapeDelayMs},
      {"0x10", kDefaultEscapeDelayMs},
  };
  for (const auto& [value, ms] : cases)
    EXPECT_EQ(escapeDelayFrom(value), ms) << (value ? value : "(unset)");
}

TEST(KeyParser, SequencesSplitBetweenReads) {
  const std::string all = "\x1b[6~\x1bOB\r\x1b[1;2P";
  const Keys expected = {keys::kRollUp, keys::kDown, keys::kReturn, code(84)};
  // The 14 bytes give 15 cuts; at 0 and 14 one of the two reads is empty. A cut at 1 or 9 leaves a
  // lone ESC at the end of the first read, which must wait, as no time-out comes between.
  for (std::size_t cut = 0; cut <= all.size(); ++cut) {
    KeyParser p;
    Keys got = p.feed(all.substr(0, cut));
    for (auto& k : p.feed(all.substr(cut))) got.push_back(k);
    EXPECT_EQ(got, expected) << "cut at " << cut;
  }
  // The hardest split, one byte to a read: the keys come with bytes 4, 7, 8 and 14, and the other
  // reads give none.
  KeyParser bytewise;
  Keys got;
  for (char c : all)
    for (auto& k : bytewise.feed(std::string(1, c))) got.push_back(k);
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace bestiaron
