// Program entry: the command line (flow/command_line.cpp). Running out of
// memory or file descriptors, and any other failure no command handled,
// which would otherwise abort, become one line with the cause on standard
// error and exit status 1.
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <system_error>

#include "flow/commands/commands.h"

namespace {

// Writes without allocating: after bad_alloc an ostream may need memory it
// cannot get.
void reportFailure(std::ostream& err, const char* what) {
  err.clear();
  err.write("bestiaron: ", 11);
  err.write(what, static_cast<std::streamsize>(std::strlen(what)));
  err.put('\n');
  err.flush();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bestiaron;
  try {
    return runCommandLine(argc, argv);
  } catch (const std::bad_alloc&) {
    // The terminal is restored by now: the session's objects are gone.
    reportFailure(std::cerr, "out of memory");
  } catch (const std::system_error& e) {
    // Out of file descriptors, or another resource the system refused.
    reportFailure(std::cerr, e.what());
  } catch (const std::exception& e) {
    reportFailure(std::cerr, e.what());
  }
  return kExitBadFile;
}
