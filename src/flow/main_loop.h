// The spine of the interactive generator: start-up, the main loop, the exit
// and the endings on a creature-file failure.
#pragma once

#include "flow/program.h"
#include "library/creature_file_error.h"

namespace bestiaron {

// The start screen: everything cleared, palette 8 and 9, the title row,
// scroll window 2-25, colour 7.
void drawStartScreen(Screen& s);

// drawStartScreen, and the seed.
void startUp(Program& p);

// Runs the generator until exitProgram or a creature-file failure throws.
[[noreturn]] void mainLoop(Program& p);

// Draws the farewell screen and throws ProgramExit with status 0.
[[noreturn]] void exitProgram(Program& p);

// The screen a creature-file failure ends on; returns the exit status:
// 0 after the damaged-file message, 1 after a fatal file error.
int showCreatureFileFailure(Program& p, const CreatureFileError& e);

// mainLoop with its endings caught: the exit status of the session. Input
// that ends (TerminalClosed) is passed on to the caller.
int runProgram(Program& p);

}  // namespace bestiaron
