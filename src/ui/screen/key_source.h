// Where keys come from: the terminal, or a script in tests. A wait first
// shows the screen as it stands, so the user always sees what they answer.
#pragma once

#include <stdexcept>
#include <string>

#include "ui/screen/screen.h"

namespace bestiaron {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Shows `screen`, then blocks until a key arrives and returns its text
  // (see keys.h). Throws TerminalClosed when input ends.
  virtual std::string waitForKey(const Screen& screen) = 0;
  // Shows `screen` now, without waiting, while work that can take long goes
  // on (reading a large creature file). Whatever ends a wait for the user
  // ends this too (the terminal's Ctrl-C). A script has no one to show it
  // to.
  virtual void present(const Screen& /*screen*/) {}
};

// Input ended (terminal closed, or a test script ran out).
struct TerminalClosed : std::runtime_error {
  TerminalClosed() : std::runtime_error("input ended") {}
};

}  // namespace bestiaron
