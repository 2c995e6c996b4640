// The creature list.
#include "ui/screens/creature_list.h"

#include "library/creature_index.h"
#include "text/codec.h"
#include "text/sjis.h"
#include "ui/screens/formatted_fields.h"
#include "ui/screens/list_chooser.h"

namespace bestiaron {

namespace {

constexpr int kEntryBytes = 70;

// Shows the page that starts after `pageOffset` creatures; returns how many
// entries it shows. An empty name ends the page early.
int showCreaturePage(Screen& screen, const CreatureIndex& index, int pageOffset) {
  screen.clearWindow();
  int shown = 0;
  for (int s = 1; s <= kListPageSize; ++s) {
    const int n = pageOffset + s;
    if (n > index.count() || index.creatureName(n).empty()) break;
    screen.locate(3 + 2 * s, 1);
    screen.print(formatPicture("ID. ## :", {static_cast<double>(n)}), false);
    screen.locate(3 + 2 * s, 10);
    screen.print(creatureListEntry(index.creatureName(n)));
    shown = s;
  }
  return shown;
}

}  // namespace

std::string creatureListEntry(const std::string& name) {
  static const std::string ideographicSpace = sjis::lit("　");
  std::string out;
  sjis::appendPadded(out, name, kEntryBytes, ideographicSpace);
  return out;
}

const std::array<std::string, 4>& creatureListHelp() {
  static const std::array<std::string, 4> lines = {
      std::string(),
      sjis::lit("カーソルキー（↑、↓）で表示範囲内でカーソルが移動します。Ｒｏｌｌ　ＵＰ"),
      sjis::lit("（進む）、ＤＯＷＮ（戻る）で１ブロックごとに画面が切り変わります。"),
      sjis::lit("決定はリターンキーで行います。"),
  };
  return lines;
}

std::optional<int> chooseCreature(Screen& screen, KeySource& keys, const CreatureIndex& index) {
  screen.setScrollWindow(2, kScreenRows);
  int pageOffset = 0;

  screen.setColour(3);
  for (int k = 0; k <= 3; ++k) {
    screen.locate(19 + k, 5);
    screen.print(creatureListHelp()[static_cast<std::size_t>(k)]);
  }
  screen.setColour(7);
  // Clearing the list from now on leaves the help lines standing.
  screen.setScrollWindow(2, 18);

  for (;;) {
    const int shown = showCreaturePage(screen, index, pageOffset);
    const ListChoice choice = chooseFromList(screen, keys,
                                             ChooserParams{.firstColumn = 10,
                                                           .cursorRow = 5,
                                                           .lastColumn = 70,
                                                           .highlightColour = 14,
                                                           .firstRow = 5,
                                                           .lastRow = 3 + 2 * shown,
                                                           .rollKeysEnabled = 1});
    switch (choice.key) {
      case ListKey::Entry:
        // Only an entry that the page shows can be picked: RETURN on an
        // empty page (a file without creatures) would otherwise ask for
        // one that does not exist.
        if (choice.entry >= 1 && choice.entry <= shown) {
          screen.setScrollWindow(2, kScreenRows);
          return pageOffset + choice.entry;
        }
        break;
      case ListKey::NextPage:
        if (pageOffset + kListPageSize < index.count()) pageOffset += kListPageSize;
        break;
      case ListKey::PreviousPage:
        if (pageOffset > 0) pageOffset -= kListPageSize;
        break;
      case ListKey::Cancel:
        return std::nullopt;
    }
  }
}

}  // namespace bestiaron
