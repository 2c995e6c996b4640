// The tracker screen: every participant of a kept encounter in strike-rank
// order on the 80 x 25 screen, the one the cursor is on with its
// locations below, the round and whose turn it is, a message row and a
// help row naming the keys. Drawing only: what a key does is the flow's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/tracker_state.h"
#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

struct TrackerView {
  std::string name;  // the encounter's, UTF-8
  const store::EncounterState* state = nullptr;
  std::vector<store::TurnEntry> order;  // strike-rank order, those out at the end
  int selected = 0;                     // into order
  int location = 0;                     // of the selected individual, from 0
  int turn = 0;                         // into order: whose turn it is
  std::string message;                  // UTF-8, on row 24
};

// Rows of the participants: 3 to 17.
inline constexpr int kTrackerListRows = 15;

void drawTracker(Screen& screen, const TrackerView& view);

// Asks for a whole number on row 24 (digits and a leading minus; BS
// deletes, RETURN gives it, ESC gives none).
std::optional<int> askNumber(Screen& screen, KeySource& keys, std::string_view promptUtf8);

// Asks for a short text on row 24 (printable ASCII), the same way.
std::optional<std::string> askText(Screen& screen, KeySource& keys, std::string_view promptUtf8);

}  // namespace bestiaron
