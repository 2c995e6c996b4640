// The one key source of the tests (and of the benchmarks and fuzz targets
// that drive screens): hands out the given keys, one per wait, and keeps a
// copy of the screen as the user saw it at every wait. When the keys run out
// the next wait throws TerminalClosed, as a terminal that went away does.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_dump.h"
#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}

  std::string waitForKey(const Screen& screen) override {
    seen_.push_back(screen);
    if (onWait) onWait(seen_.size() - 1);
    if (next_ == keys_.size()) throw TerminalClosed();
    return keys_[next_++];
  }

  bool exhausted() const { return next_ == keys_.size(); }
  // The screen at each wait, in order.
  const std::vector<Screen>& seen() const { return seen_; }
  // Their texts (dumpText).
  std::vector<std::string> seenTexts() const {
    std::vector<std::string> texts;
    for (const Screen& s : seen_) texts.push_back(dumpText(s));
    return texts;
  }

  // Runs at each wait (its index from 0) before the key is handed over, so
  // that a test can act at a given moment.
  std::function<void(std::size_t)> onWait;

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  std::vector<Screen> seen_;
};

}  // namespace bestiaron
