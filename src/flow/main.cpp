// Program entry: the command line (flow/command_line.cpp).
#include "flow/commands.h"

int main(int argc, char** argv) { return bestiaron::runCommandLine(argc, argv); }
