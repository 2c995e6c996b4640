// Reading Unifont .hex files: glyph bits, the second file, and fonts that
// cannot be used.
#include "ui/picture/unifont.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <new>

#include "support/temp_dir.h"

namespace bestiaron {
namespace {

void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// "A" and 日 as Debian's unifont_jp.hex draws them.
constexpr const char* kA = "0041:0000000018242442427E424242420000";
constexpr const char* kNichi =
    "65E5:00000FF8080808080808080808080FF80808080808080808080808080FF80000";

TEST(Unifont, ParsesNarrowAndWideGlyphs) {
  testing::TempDir dir;
  // Lower-case digits, a CRLF line, a blank line and a glyph beyond the
  // first plane (kept out of the table, not an error).
  writeFile(dir.path() / "jp.hex",
            std::string(kA) + "\r\n\n" + kNichi +
                "\n2000B:0080008800847FFF008008800880048004800300010002800460"
                "181860070000\n00e9:0000000000000c30000000000000ff00\n");
  Font font(dir.path() / "jp.hex");

  const Glyph* a = font.find(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 8);
  EXPECT_EQ(a->rows[4], 0x1800);  // row 4 is 18: dots 3 and 4
  EXPECT_TRUE(a->dot(3, 4));
  EXPECT_TRUE(a->dot(4, 4));
  EXPECT_FALSE(a->dot(2, 4));
  EXPECT_FALSE(a->dot(5, 4));
  EXPECT_EQ(a->rows[9], 0x7E00);

  const Glyph* nichi = font.find(U'日');
  ASSERT_NE(nichi, nullptr);
  EXPECT_EQ(nichi->width, 16);
  EXPECT_EQ(nichi->rows[1], 0x0FF8);
  EXPECT_TRUE(nichi->dot(4, 1));
  EXPECT_TRUE(nichi->dot(12, 1));
  EXPECT_FALSE(nichi->dot(13, 1));

  ASSERT_NE(font.find(0xE9), nullptr);
  EXPECT_EQ(font.find(0xE9)->rows[14], 0xFF00);
  EXPECT_EQ(font.find(U'B'), nullptr);
  EXPECT_EQ(font.find(0x2000B), nullptr);
}

TEST(Unifont, FallsBackToUnifontHexBesideIt) {
  testing::TempDir dir;
  writeFile(dir.path() / "unifont_jp.hex", std::string(kA) + "\n");
  writeFile(dir.path() / "unifont.hex",
            "0041:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n0042:0000000078444478444444780000000\n"
            "0043:00000000384444404040444438000000\n");
  Font font(dir.path() / "unifont_jp.hex");
  // The Japanese file wins where it has the glyph.
  EXPECT_EQ(font.find(U'A')->rows[9], 0x7E00);
  // A damaged second file (B's bits are one digit short) adds no glyphs,
  // and breaks nothing the Japanese file has.
  EXPECT_EQ(font.find(U'C'), nullptr);

  writeFile(dir.path() / "unifont.hex", "0043:00000000384444404040444438000000\n");
  Font fresh(dir.path() / "unifont_jp.hex");
  ASSERT_NE(fresh.find(U'C'), nullptr);
  EXPECT_EQ(fresh.find(U'C')->rows[4], 0x3800);
  EXPECT_EQ(fresh.find(U'D'), nullptr);
}

TEST(Unifont, UnusableFontsAreTypedErrorsNamingTheFile) {
  testing::TempDir dir;
  const auto missing = dir.path() / "none.hex";
  try {
    Font font(missing);
    FAIL() << "a missing font loaded";
  } catch (const FontError& e) {
    EXPECT_EQ(e.file(), missing);
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("unifont package"), std::string::npos);
  }

  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"0041:0000000018242442427E424242420000\n0042:00000000\n", "line 2"},  // short bits
      {"0041:0000000018242442427E42424242000G\n", "line 1"},                 // not hex
      {"hello world\n", "line 1"},                                           // no colon
      {"1234567:0000000018242442427E424242420000\n", "line 1"},              // code too long
      {"", "no glyphs"},
  };
  for (const Case& c : cases) {
    writeFile(dir.path() / "bad.hex", c.text);
    try {
      Font font(dir.path() / "bad.hex");
      ADD_FAILURE() << "loaded: " << c.text;
    } catch (const FontError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
  // A directory where the font should be.
  EXPECT_THROW(Font font(dir.path()), FontError);
}

// Too little memory to read the font is std::bad_alloc, never a damaged
// font ("line 32650 is not a .hex font line" when the text was cut short).
// In a child process, its address space a few MB above what it uses.
TEST(Unifont, RunningOutOfMemoryIsNoDamagedFont) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers need the address space";
#endif
  if (!std::filesystem::exists(kUnifontJpPath)) GTEST_SKIP() << "no unifont package";
  for (const long headroomKb : {1024l, 2048l, 3072l, 4096l, 6144l}) {
    SCOPED_TRACE(headroomKb);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      long pages = 0;
      std::FILE* statm = std::fopen("/proc/self/statm", "r");
      if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) ::_exit(3);
      std::fclose(statm);
      const auto limit = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + headroomKb * 1024);
      const rlimit l{limit, limit};
      if (::setrlimit(RLIMIT_AS, &l) != 0) ::_exit(3);
      try {
        HexGlyphs glyphs(kUnifontJpPath);
        ::_exit(glyphs.find(U'能') != nullptr ? 0 : 4);  // it fitted after all
      } catch (const std::bad_alloc&) {
        ::_exit(0);
      } catch (const FontError&) {
        ::_exit(1);
      }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST(Unifont, SharedFontIsParsedOnce) {
  testing::TempDir dir;
  writeFile(dir.path() / "jp.hex", std::string(kA) + "\n");
  const Font& first = sharedFont(dir.path() / "jp.hex");
  std::filesystem::remove(dir.path() / "jp.hex");
  EXPECT_EQ(&sharedFont(dir.path() / "jp.hex"), &first);
  EXPECT_THROW(sharedFont(dir.path() / "other.hex"), FontError);
}

}  // namespace
}  // namespace bestiaron
