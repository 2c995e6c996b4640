// Where keys come from: the terminal, or a script in tests. A wait first
// shows the screen as it stands, so the user always sees what they answer.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/screen.h"

namespace bestiaron {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Shows `screen`, then blocks until a key arrives and returns its text
  // (see keys.h). Throws TerminalClosed when input ends.
  virtual std::string waitForKey(const Screen& screen) = 0;
};

// Input ended (terminal closed, or a test script ran out).
struct TerminalClosed : std::runtime_error {
  TerminalClosed() : std::runtime_error("input ended") {}
};

// Keys fed by a test. Optionally records a text dump of the screen at each
// wait, so tests can look at every screen the user would have seen.
class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::vector<std::string> keys, bool record = false)
      : keys_(keys.begin(), keys.end()), record_(record) {}
  std::string waitForKey(const Screen& screen) override {
    if (record_) shown_.push_back(dumpText(screen));
    if (keys_.empty()) throw TerminalClosed();
    std::string k = keys_.front();
    keys_.pop_front();
    return k;
  }
  bool exhausted() const { return keys_.empty(); }
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  std::deque<std::string> keys_;
  bool record_;
  std::vector<std::string> shown_;
};

}  // namespace bestiaron
