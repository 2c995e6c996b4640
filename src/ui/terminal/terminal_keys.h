// Keys from the real terminal: each wait draws the screen, then sleeps in
// poll() on the keyboard and the signal self-pipe until a key is complete, so
// the program uses no CPU while it waits.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "ui/screen/key_source.h"
#include "ui/terminal/key_parser.h"
#include "ui/terminal/renderer.h"
#include "ui/terminal/terminal.h"

namespace bestiaron {

// How long an ESC waits for the rest of a sequence before it counts as the
// ESC key, by default. A cursor key is ESC [ B in one write, but over ssh the
// ESC can arrive alone and the rest one network delay later: 45 ms is
// ordinary, a few hundred milliseconds happen on long or busy links. vim's
// 100 ms ('ttimeoutlen') splits those; ncurses's 1000 ms makes the Escape
// key itself slow, and Escape is how this program goes back and quits. A
// third of a second covers the delays of a link across the world and still
// answers Escape before the user wonders.
inline constexpr int kDefaultEscapeDelayMs = 300;

// The escape delay ESCDELAY asks for, in milliseconds, as ncurses programs
// read it: a whole number from 0 to 60000 in decimal digits. Anything else
// (unset, empty, a sign, a fraction, other characters, a larger number)
// leaves the default.
int escapeDelayFrom(const char* escdelay);

class TerminalKeySource : public KeySource {
 public:
  TerminalKeySource(Terminal& terminal, ColourMode mode, int escapeDelayMs = kDefaultEscapeDelayMs);

  // Throws Interrupted on Ctrl-C and TerminalClosed when the terminal goes
  // away. While the terminal is smaller than 80 x 24 it shows a message
  // instead of the screen and drops the keys typed at it.
  std::string waitForKey(const Screen& screen) override;
  // Throws Interrupted on Ctrl-C, as a wait does. Keys typed meanwhile are
  // left for the next wait.
  void present(const Screen& screen) override;

  // Ends the session with `last` as the program's last screen: leaves the
  // alternate screen and prints its rows that are not blank on the normal
  // screen (the farewell line, the damaged-file message), sounding any beep
  // no frame has sounded yet.
  void finish(const Screen& last);

 private:
  void takeEvents();
  void show(const Screen& screen);
  void readInput(bool hungUp);
  int pollTimeout() const;

  Terminal& terminal_;
  Renderer renderer_;
  KeyParser parser_;
  int escapeDelayMs_;
  // When the parser settles a held ESC as the ESC key: the escape delay
  // after the last byte that came.
  std::chrono::steady_clock::time_point escapeDeadline_;
  std::deque<std::string> keys_;
  TerminalSize size_;
  bool messageShown_ = false;
};

// The message shown while the terminal is smaller than 80 x 24, in Japanese
// and English, as the bytes to send.
std::string tooSmallMessage(TerminalSize size);

bool bigEnough(TerminalSize size);

}  // namespace bestiaron
