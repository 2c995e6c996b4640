// Counts in words and the final flush of a command's output.
#include "flow/command_output.h"

#include <cerrno>
#include <cstring>

namespace bestiaron {

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  if (n == 0) return "no " + std::string(many);
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

bool writeReport(std::ostream& out, std::string_view report, std::ostream& err,
                 std::string_view command) {
  errno = 0;
  out.write(report.data(), static_cast<std::streamsize>(report.size()));
  out.flush();
  if (out) return true;
  const int cause = errno;  // of the write that failed
  err << command << ": could not write the output";
  if (cause != 0) err << ": " << std::strerror(cause);
  err << '\n';
  return false;
}

}  // namespace bestiaron
