// Keys from the real terminal: each wait draws the screen, then sleeps in
// poll() on the keyboard and the signal self-pipe until a key is complete, so
// the program uses no CPU while it waits.
#pragma once

#include <deque>
#include <string>

#include "ui/key_parser.h"
#include "ui/key_source.h"
#include "ui/renderer.h"
#include "ui/terminal.h"

namespace bestiaron {

class TerminalKeySource : public KeySource {
 public:
  // How long an ESC waits for the rest of a sequence before it counts as
  // the ESC key.
  static constexpr int kEscapeTimeoutMs = 40;

  TerminalKeySource(Terminal& terminal, ColourMode mode);

  // Throws Interrupted on Ctrl-C and TerminalClosed when the terminal goes
  // away. While the terminal is smaller than 80 x 24 it shows a message
  // instead of the screen and drops the keys typed at it.
  std::string waitForKey(const Screen& screen) override;

  // Ends the session with `last` as the program's last screen: leaves the
  // alternate screen and prints its rows that are not blank on the normal
  // screen (the farewell line, the damaged-file message), sounding any beep
  // no frame has sounded yet.
  void finish(const Screen& last);

 private:
  void takeEvents();
  void show(const Screen& screen);
  void readInput(bool hungUp);

  Terminal& terminal_;
  Renderer renderer_;
  KeyParser parser_;
  std::deque<std::string> keys_;
  TerminalSize size_;
  bool messageShown_ = false;
};

// The message shown while the terminal is smaller than 80 x 24, in Japanese
// and English, as the bytes to send.
std::string tooSmallMessage(TerminalSize size);

bool bigEnough(TerminalSize size);

}  // namespace bestiaron
