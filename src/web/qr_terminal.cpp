// The QR code of the URL, through libqrencode.
#include "web/qr_terminal.h"

#include <qrencode.h>

#include <memory>

namespace bestiaron::web {

std::string qrCodeText(const std::string& text, bool colours) {
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), QRcode_free);
  if (!code) return {};
  const int size = code->width;
  constexpr int kQuiet = 4;  // modules of light margin on each side, as readers expect
  auto dark = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= size || y >= size) return false;
    return (code->data[y * size + x] & 1) != 0;
  };
  std::string out;
  for (int y = -kQuiet; y < size + kQuiet; y += 2) {
    if (colours) out += "\x1b[37;40m";
    for (int x = -kQuiet; x < size + kQuiet; ++x) {
      const bool top = !dark(x, y), bottom = !dark(x, y + 1);
      out += top && bottom ? "█" : top ? "▀" : bottom ? "▄" : " ";
    }
    if (colours) out += "\x1b[0m";
    out += '\n';
  }
  return out;
}

}  // namespace bestiaron::web
