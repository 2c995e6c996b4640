// The machine identification banner: NEC PC-9801 or which Epson model.
#include "ui/screens/machine_banner.h"

#include <string>
#include <vector>

namespace bestiaron {

namespace {

// Epson PC-286/386/486 models by the ROM's model byte, without "PC-".
const std::vector<std::string>& machineModelName() {
  static const std::vector<std::string> names = {
      "",       "286",       "286V",  "286U",   "286L",       "286VE",     "286X",
      "286LE",  "286US",     "386",   "286VS",  "286LS/LST",  "386LS",     "286NOTEexecutive",
      "286LF",  "286VF",     "386V",  "386LSC", "386M",       "286VX",     "286UX",
      "386LSX", "286NOTE F", "286VR", "286VG",  "286LSR",     "286BOOK",   "286LP",
      "286C",   "? - 1",     "386G",  "386S",   "386NOTE A",  "386BOOK L", "386NOTE W",
      "386GS",  "386GE",     "286VJ", "? - 2",  "? - 3",      "? - 4",     "? - 5",
      "? - 6",  "486GR/GF",  "? - 7", "? - 8",  "386NOTE AR", "? - 9"};
  return names;
}

}  // namespace

std::array<std::uint8_t, 3> readMachineRomBytes() { return {0, 0, 0}; }

void showMachineBanner(Screen& screen, const std::array<std::uint8_t, 3>& romBytes) {
  screen.setScrollWindow(1, kScreenRows);
  const bool epson = romBytes[0] == 0x27 || romBytes[1] == 0x2A;
  std::string text;
  if (epson) {
    const auto& names = machineModelName();
    // A model byte past the table shows the prefix and bracket alone, as 0 does.
    std::string name = romBytes[2] < names.size() ? names[romBytes[2]] : std::string();
    text = "[PC-" + name + "]";
  } else {
    text = "[NEC Machine]";
  }
  screen.setColour(14);
  screen.locate(1, 80 - static_cast<int>(text.size()));
  screen.print(text, true);
  screen.beep();
  screen.setScrollWindow(2, kScreenRows);
}

}  // namespace bestiaron
