// Headless Chromium and poppler for the tests of the printable page: the
// page printed to PDF and read back page by page, and the page laid out at
// a given width. The machine has no network, so every start turns off what
// would reach for it; each run gets a fresh profile of its own, so that runs
// in parallel never share one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bestiaron::testing {

// What a run of the browser gave: `started` false when Chromium is missing
// or could not start, with the reason in `why` (the test then skips); a
// browser that hung is ended and counts as started, with the reason.
struct BrowserRun {
  bool started = false;
  std::string why;
  std::string output;  // standard output (the DOM for dumpDom)
};

// Prints the page in file `page` to `pdf`, as the browser's print dialog
// would with the page's own paper size and margins, without the browser's
// header and footer lines.
BrowserRun printToPdf(const std::filesystem::path& page, const std::filesystem::path& pdf);

// The DOM of `page` after it has loaded (and its scripts have run), in a
// window `width` CSS pixels wide.
BrowserRun dumpDom(const std::filesystem::path& page, int width);

// The text of each page of `pdf` as `pdftotext -layout` gives it.
std::vector<std::string> pdfPageTexts(const std::filesystem::path& pdf);

}  // namespace bestiaron::testing
