// Scripted keys that keep a copy of the whole screen (text, colours,
// cursor) at every wait, for tests that must see what the user saw when
// each key was asked for.
#pragma once

#include <string>
#include <vector>

#include "ui/key_source.h"
#include "ui/screen.h"

namespace bestiaron::test_support {

class RecordingKeys : public KeySource {
 public:
  explicit RecordingKeys(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  std::string waitForKey(const Screen& screen) override {
    seen_.push_back(screen);
    if (next_ == keys_.size()) throw TerminalClosed();
    return keys_[next_++];
  }
  const std::vector<Screen>& seen() const { return seen_; }
  bool exhausted() const { return next_ == keys_.size(); }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  std::vector<Screen> seen_;
};

}  // namespace bestiaron::test_support
