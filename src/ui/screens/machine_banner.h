// The machine identification banner at the right end of the title row.
#pragma once

#include <array>
#include <cstdint>

#include "ui/screen/screen.h"

namespace bestiaron {

// The three ROM bytes at FD80:0002-0004. This platform has no such ROM: the
// bytes match neither signature, so the banner names an NEC machine.
std::array<std::uint8_t, 3> readMachineRomBytes();

void showMachineBanner(Screen& screen, const std::array<std::uint8_t, 3>& romBytes);

}  // namespace bestiaron
