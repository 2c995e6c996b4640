// A walk through the classic screen shared by its tests over HTTP and in
// the browser: the keys as a page names them and as the screens read them,
// and the terminal's screens for them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flow/session/main_loop.h"
#include "support/scripted_keys.h"
#include "support/temp_dir.h"
#include "ui/screen/keys.h"

namespace bestiaron::testing {

constexpr std::uint32_t kClassicSeed = 4242;

// Category 1, down the list and a page on and back, the third creature, its
// sheet, rolled again, saved, another creature, and the farewell.
const std::vector<std::pair<std::string, std::string>> kClassicWalk = {
    {"Enter", keys::kReturn},    {"ArrowDown", keys::kDown},  {"ArrowDown", keys::kDown},
    {"PageDown", keys::kRollUp}, {"PageUp", keys::kRollDown}, {"ArrowUp", keys::kUp},
    {"Enter", keys::kReturn},    {"Enter", keys::kReturn},    {"Enter", keys::kReturn},
    {"ArrowDown", keys::kDown},  {"Enter", keys::kReturn},    {"Enter", keys::kReturn},
    {"ArrowUp", keys::kUp},      {"Enter", keys::kReturn},    {"ArrowDown", keys::kDown},
    {"Enter", keys::kReturn},    {"Enter", keys::kReturn},    {"ArrowDown", keys::kDown},
    {"ArrowDown", keys::kDown},  {"Enter", keys::kReturn},    {"Escape", keys::kEscape},
};

// The screens the terminal's session shows at each wait of the walk (in
// this process, its saves into a folder of its own), and at its end.
struct TerminalWalk {
  std::vector<Screen> seen;
  Screen last;
  int status = -1;
};

inline TerminalWalk terminalWalk(const std::filesystem::path& dataDir, bool chaosRoll = true) {
  std::vector<std::string> pressed;
  for (const auto& [name, key] : kClassicWalk) pressed.push_back(key);
  ScriptedKeys keys(pressed);
  TempDir saves;
  SessionOptions options;
  options.dataDir = dataDir;
  options.seed = kClassicSeed;
  options.saveDir = saves.path();
  options.chaosRoll = chaosRoll;
  Session terminal(keys, options);
  TerminalWalk walk;
  walk.status = runSession(terminal);
  walk.seen = keys.seen();
  walk.last = terminal.screen();
  return walk;
}

// Expects the text (and, when given, the colour digits) a page shows to be
// the terminal's screen, but for print/save's message (rows 20-24), which
// names a folder there and downloads here. True on that screen.
inline bool expectTerminalScreen(const std::string& text, const std::string& colours,
                                 const Screen& terminal) {
  const std::string saved = "保存しました：";
  const std::string expected = dumpText(terminal);
  if (text.find(saved) == std::string::npos) {
    EXPECT_EQ(text, expected);
    if (!colours.empty()) {
      EXPECT_EQ(colours, dumpColours(terminal));
    }
    return false;
  }
  EXPECT_EQ(text.substr(0, text.find(saved)), expected.substr(0, expected.find(saved)));
  const std::size_t above = 19 * (kScreenColumns + 1);
  if (!colours.empty()) {
    EXPECT_EQ(colours.substr(0, above), dumpColours(terminal).substr(0, above));
  }
  return true;
}

}  // namespace bestiaron::testing
