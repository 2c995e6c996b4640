// Turns the bytes a terminal sends for the keyboard into the key texts of
// keys.h. A push parser: no I/O and no clock. The caller feeds what it read
// and, when a lone ESC may be waiting for more bytes, calls timeout() once no
// byte has come for the escape delay (terminal_keys.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bestiaron {

class KeyParser {
 public:
  // Decodes `bytes`; returns the keys they complete, in order. A sequence cut
  // between two reads is kept and finished by the next call.
  std::vector<std::string> feed(std::string_view bytes);

  // No byte followed in time: an ESC on its own is the ESC key; an unfinished
  // sequence is dropped.
  std::vector<std::string> timeout();

  // True while bytes are held that timeout() would settle.
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Escape, Csi, Ss3, LinuxFunction };

  void step(unsigned char b, std::vector<std::string>& out);
  void finishCsi(unsigned char final, std::vector<std::string>& out);
  void finishSs3(unsigned char final, std::vector<std::string>& out);

  State state_ = State::Ground;
  std::string params_;  // parameter and intermediate bytes of the sequence so far
};

}  // namespace bestiaron
