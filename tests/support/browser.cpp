// Chromium started once per call, bounded in time; poppler's pdftotext.
#include "support/browser.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "support/creature_fixture.h"
#include "support/temp_dir.h"

namespace bestiaron::testing {

namespace {

// Long enough for a slow, loaded machine; a browser that hangs is ended.
constexpr const char* kTimeLimit = "120";

// Walks the colon-separated list from front to back, so the first directory with an executable
// match wins, as in a shell. An unset PATH falls back to two standard directories; a PATH set to
// the empty string skips the loop and gives "".
std::string findInPath(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t end = dirs.find(':');
    // For the last directory `end` is npos, and substr then takes all that remains; the break
    // below has to come before remove_prefix, since npos + 1 would wrap to 0 and the loop would
    // never end.
    const std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(0, end)) / std::string(program);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (end == std::string_view::npos) break;
    dirs.remove_prefix(end + 1);
  }
  return "";
}

std::string chromium() {
  for (const char* name : {"chromium", "chromium-browser", "google-chrome"})
    if (std::string found = findInPath(name); !found.empty()) return found;
  return "";
}

BrowserRun runChromium(std::vector<std::string> arguments) {
  BrowserRun run;
  const std::string browser = chromium();
  if (browser.empty()) {
    run.why = "Chromium is not installed (tools/ensure-deps test installs it)";
    return run;
  }
  // Has to stay in scope until runProgram returns, because the browser works in this directory for
  // the whole run.
  TempDir profile;
  std::vector<std::string> argv = {"timeout", kTimeLimit, browser, "--headless",
                                   "--user-data-dir=" + profile.path().string(), "--disable-gpu",
                                   "--disable-background-networking", "--disable-component-update",
                                   "--disable-sync", "--no-first-run",
                                   // A container's /dev/shm is often too small for it.
                                   "--disable-dev-shm-usage"};
  // Its sandbox refuses to run as root; an ordinary user keeps it.
  if (::geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const RunResult r = runProgram(argv);
  run.output = r.out;
  // A browser that ran but hung (ended by timeout) is a fault, not a skip.
  constexpr int kTimedOut = 124;
  // 124 is the status `timeout` itself exits with when the limit passes; any other nonzero status
  // counts as a failed start.
  run.started = r.status == 0 || r.status == kTimedOut;
  // Keeps the last 2000 bytes of the error output: 5000 bytes are cut from offset 3000, and 1500
  // are kept whole. The size comparison keeps the unsigned subtraction from wrapping.
  const std::string tail = r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
  if (r.status == kTimedOut)
    run.why = "Chromium did not finish within " + std::string(kTimeLimit) + " s: " + tail;
  else if (!run.started)
    run.why = "Chromium could not start (exit status " + std::to_string(r.status) + "): " + tail;
  return run;
}

std::string fileUrl(const std::filesystem::path& file) {
  return "file://" + std::filesystem::absolute(file).string();
}

}  // namespace

BrowserRun printToPdf(const std::filesystem::path& page, const std::filesystem::path& pdf) {
  BrowserRun run =
      runChromium({"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string(), fileUrl(page)});
  if (run.started && !std::filesystem::exists(pdf)) {
    run.started = false;
    run.why = "Chromium wrote no PDF";
  }
  return run;
}

BrowserRun dumpDom(const std::filesystem::path& page, int width) {
  return runChromium(
      {"--window-size=" + std::to_string(width) + ",900", "--dump-dom", fileUrl(page)});
}

// A failing pdftotext throws, unlike a missing browser, which is reported through `started`.
std::vector<std::string> pdfPageTexts(const std::filesystem::path& pdf) {
  const RunResult r = runProgram({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"});
  if (r.status != 0)
    throw std::runtime_error("pdftotext failed (tools/ensure-deps test installs poppler-utils): " +
                             r.err);
  // pdftotext ends every page with a form feed.
  std::vector<std::string> pages;
  std::size_t from = 0;
  // "A\fB\f" gives "A" with `from` at 2, then "B" with `from` at 4, the end. A blank page still
  // adds an entry, so entry k stays page k + 1.
  for (std::size_t ff; (ff = r.out.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(r.out.substr(from, ff - from));
  // Text after the last form feed counts as a page only if it holds more than newlines.
  if (from < r.out.size() && r.out.find_first_not_of("\n", from) != std::string::npos)
    pages.push_back(r.out.substr(from));
  return pages;
}

}  // namespace bestiaron::testing
