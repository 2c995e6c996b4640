// Writes the pictures of the interactive program's first two screens for
// the README: docs/images/menu.png (the category menu) and list.png (the
// first page of category 1's creature list), drawn as print/save draws the
// screen, by a session of the real program on the bundled files, with the
// keys a user would press. `make screenshots` runs it; a test says when the
// committed pictures are no longer what it draws.
//
//   screen_pictures DATA_DIR OUTPUT_DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "flow/session/main_loop.h"
#include "flow/session/saved_sheet.h"
#include "flow/session/session.h"
#include "ui/picture/unifont.h"
#include "ui/screen/keys.h"

namespace {

using namespace bestiaron;

// Enter on the first category, then the list: the screens at the two waits.
class TwoScreens final : public KeySource {
 public:
  std::string waitForKey(const Screen& screen) override {
    seen.push_back(screen);
    if (seen.size() == 1) return keys::kReturn;
    throw TerminalClosed();
  }
  std::vector<Screen> seen;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: screen_pictures DATA_DIR OUTPUT_DIR\n";
    return 2;
  }
  TwoScreens keys;
  SessionOptions options;
  options.dataDir = argv[1];
  options.seed = 1;
  try {
    Session session(keys, options);
    runSession(session);
  } catch (const TerminalClosed&) {
  }
  if (keys.seen.size() != 2) {
    std::cerr << "screen_pictures: the session ended before the creature list\n";
    return 1;
  }
  const std::filesystem::path out = argv[2];
  const char* names[] = {"menu.png", "list.png"};
  try {
    for (std::size_t i = 0; i < 2; ++i) {
      std::ofstream file(out / names[i], std::ios::binary | std::ios::trunc);
      file << screenPng(keys.seen[i], kUnifontJpPath);
      file.close();
      if (!file) {
        std::cerr << "screen_pictures: cannot write " << (out / names[i]).string() << '\n';
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "screen_pictures: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
