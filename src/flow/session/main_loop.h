// The spine of the interactive generator: start-up, the main loop over what
// the screens answer, the farewell and the endings on a creature-file
// failure.
#pragma once

#include "flow/session/session.h"
#include "library/creature_file_error.h"

namespace bestiaron {

// drawStartScreen, and the seed.
void startUp(Session& s);

// The generator until the farewell: returns its exit status. Creature-file
// failures are thrown.
int mainLoop(Session& s);

// The farewell screen: only "御苦労様でした(^_^)v" stays.
void exitProgram(Screen& s);

// The screen a creature-file failure ends on; returns the exit status:
// 0 after the damaged-file message, 1 after a fatal file error.
int showCreatureFileFailure(Screen& s, const CreatureFileError& e);

// mainLoop with its endings caught: the exit status of the session. Input
// that ends (TerminalClosed) is passed on to the caller.
int runSession(Session& s);

}  // namespace bestiaron
