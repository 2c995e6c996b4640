// Print/save: the text file is the `roll --format sheet` text of the same
// individual, the page what `roll --format html` writes of it, the picture
// is the screen with the summary up, nothing is ever overwritten, and a
// failed save is told in the message area and the menu comes back.
#include "flow/session/print_save.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

#include "files/save_file.h"
#include "flow/creature_fixtures.h"
#include "flow/session/main_loop.h"
#include "library/creature_file_bytes.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/screen_dump.h"
#include "support/scripted_keys.h"
#include "text/codec.h"
#include "ui/picture/screen_png.h"
#include "ui/picture/unifont.h"
#include "ui/screen/keys.h"
#include "ui/screens/sheet_text.h"

namespace bestiaron {
namespace {

using testing::namesIn;
using testing::readFile;

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::TempDir;

const std::string kEnter = keys::kReturn;
const std::string kEsc = keys::kEscape;
const std::string kDown = keys::kDown;

std::string row(const Screen& s, int r) {
  std::string text = dumpRow(s, r);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Category 1, creature 2 (one description line), the description's key
// prompt, the menu's key prompt, then "印　刷／保　存" and RETURN at its
// message; then "他クリーチャー" and Escape, which ends the session.
const std::vector<std::string> kSaveOnce = {kEnter, kDown,  kEnter, kEnter, kEnter, kDown,
                                            kEnter, kEnter, kDown,  kDown,  kEnter, kEsc};
constexpr std::size_t kMenuPrompt = 4;  // the summary under the "[ret]" of the menu
constexpr std::size_t kMessage = 7;     // the key prompt under the save's message
constexpr std::size_t kMenuAgain = 8;   // the menu after the save

class PrintSave : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeCreatureFile(creatureFilePath(data_.path(), 1), testing::fifteenCreatures());
  }
  SessionOptions options(const fs::path& saveDir) const {
    SessionOptions o;
    o.dataDir = data_.path();
    o.saveDir = saveDir;
    o.seed = 31337;
    return o;
  }
  TempDir data_;
  TempDir save_;
};

// Which glyph dots a cell of the picture must show: the strokes in one
// colour, every other dot in another.
void expectCell(const Image& image, int row, int column, const Glyph& glyph, int glyphX,
                Rgb strokes, Rgb rest) {
  int wrong = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgb want = glyph.dot(glyphX + x, y) ? strokes : rest;
      if (!(image.at((column - 1) * 8 + x, (row - 1) * 16 + y) == want)) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "cell (" << row << ", " << column << ")";
}

const Rgb kBackground{0x00, 0x55, 0x00};  // palette 8, code 050
const Rgb kPanel{0x33, 0x33, 0x33};       // palette 9, code 333
const Rgb kWhite{0xFF, 0xFF, 0xFF};
const Rgb kYellow{0xFF, 0xFF, 0x00};

TEST_F(PrintSave, SavesTheSheetAsTextAndPictureAndShowsTheMenuAgain) {
  ScriptedKeys keys(kSaveOnce);
  Session p(keys, options(save_.path()));
  ASSERT_EQ(runSession(p), 0);
  ASSERT_TRUE(keys.exhausted());

  // Three files of one name.
  const auto names = namesIn(save_.path());
  ASSERT_EQ(names.size(), 3u);
  const std::string stem = fs::path(names[0]).stem().string();
  EXPECT_EQ(names, (std::vector<std::string>{stem + ".html", stem + ".png", stem + ".txt"}));
  EXPECT_EQ(stem.rfind("bestiaron-沼地の大蛙-", 0), 0u) << stem;

  // The message names them, under the key prompt, in colour 7.
  const Screen& message = keys.seen()[kMessage];
  EXPECT_EQ(row(message, 19).substr(row(message, 19).size() - 5), "[ret]");
  EXPECT_EQ(row(message, 20), "保存しました：");
  EXPECT_EQ(row(message, 21), "  保存先：" + save_.path().string());
  EXPECT_EQ(row(message, 22), "  " + stem + ".txt");
  EXPECT_EQ(row(message, 23), "  " + stem + ".html");
  EXPECT_EQ(row(message, 24), "  " + stem + ".png");
  EXPECT_EQ(rowColours(message, 20, 1, 14), std::string(14, '7'));

  // Then the menu again, the bar on its first entry, the message gone.
  const Screen& menu = keys.seen()[kMenuAgain];
  EXPECT_EQ(row(menu, 20), std::string(32, ' ') + "ダイス振り直し");
  EXPECT_EQ(row(menu, 21), "");
  EXPECT_EQ(row(menu, 22), std::string(32, ' ') + "印　刷／保　存");
  EXPECT_EQ(rowColours(menu, 20, 33, 46), std::string(14, 'e'));
  EXPECT_EQ(rowColours(menu, 22, 33, 46), std::string(14, '7'));
  EXPECT_EQ(menu.windowTop(), 2);
  EXPECT_EQ(menu.windowBottom(), 25);

  // The text: a header that says how to roll the individual again, then the
  // very text that command prints.
  const std::string text = readFile(save_.file(stem + ".txt"));
  const std::size_t headerEnd = text.find("\n\n");
  ASSERT_NE(headerEnd, std::string::npos);
  const std::string header = text.substr(0, headerEnd + 1);
  EXPECT_THAT(header, HasSubstr("クリーチャー：沼地の大蛙\n"));
  EXPECT_THAT(header, HasSubstr("カテゴリー：1 ＺＸ基本ルールクリーチャー\n"));
  EXPECT_THAT(header, HasSubstr("ID：2\n"));
  EXPECT_THAT(header, HasSubstr("シード：31337\n"));
  const std::string marker = "もう一度振るには：";
  const std::size_t at = header.find(marker);
  ASSERT_NE(at, std::string::npos);
  auto command =
      words(header.substr(at + marker.size(), header.find('\n', at) - at - marker.size()));
  ASSERT_GE(command.size(), 2u);
  // The program this session runs in (the tests), by its path; then the
  // command, which runs from any folder.
  EXPECT_EQ(command[0], fs::read_symlink("/proc/self/exe").string());
  command.erase(command.begin());
  const auto again = testing::runBestiaron(command, "/");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(text.substr(headerEnd + 2), again.out);
  // The sheet text of the individual on the screen, not of another one: its
  // rows are those the user saw at the menu's prompt, less the prompt.
  Screen seen = keys.seen()[kMenuPrompt];
  seen.locate(19, 73);
  seen.blanks(5);
  std::string seenRows;
  for (int r = 2; r <= 25; ++r) {
    std::string line = dumpRow(seen, r);
    line.erase(line.find_last_not_of(' ') + 1);
    seenRows += line + "\n";
  }
  EXPECT_EQ(text.substr(headerEnd + 2, seenRows.size()), seenRows);

  // The page: one card, the same individual; byte for byte what its own
  // command writes, and that is the text's command in the page's format.
  // (The session runs in the tests' program, the command in bestiaron.)
  std::string page = readFile(save_.file(stem + ".html"));
  const std::string program = "<code>" + fs::read_symlink("/proc/self/exe").string() + " ";
  ASSERT_NE(page.find(program), std::string::npos);
  page.replace(page.find(program), program.size(), std::string("<code>") + BESTIARON_EXE + " ");
  auto pageCommand = command;
  pageCommand.back() = "html";
  const auto pageAgain = testing::runBestiaron(pageCommand, "/");
  ASSERT_EQ(pageAgain.status, 0) << pageAgain.err;
  EXPECT_EQ(page, pageAgain.out);
  EXPECT_THAT(page, HasSubstr("<span class=\"no\">1</span>沼地の大蛙</h3>"));
  EXPECT_THAT(page, HasSubstr(" --format html</code>"));

  // The picture: the screen as it stood with the summary up.
  const Image image = testing::readPng(readFile(save_.file(stem + ".png")));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  const Font& font = sharedFont();
  const Glyph* no = font.find(U'能');
  ASSERT_NE(no, nullptr);
  expectCell(image, 3, 1, *no, 0, kYellow, kBackground);  // "能力値", colour 6
  expectCell(image, 3, 2, *no, 8, kYellow, kBackground);
  const unsigned char digit = seen.cell(4, 13).byte;  // last digit of ＳＴＲ
  ASSERT_TRUE(digit >= '0' && digit <= '9');
  expectCell(image, 4, 13, *font.find(digit), 0, kWhite, kBackground);
  // The banner is reversed: filled with yellow, its strokes left open.
  EXPECT_EQ(dumpRow(seen, 1, 67, 79), "[NEC Machine]");
  expectCell(image, 1, 67, *font.find(U'['), 0, kBackground, kYellow);
  // A blank over the lower panel; and where the menu's first entry would
  // stand there is only the panel: the picture is not of the menu.
  const Glyph blank;
  expectCell(image, 22, 40, blank, 0, kPanel, kPanel);
  for (int c = 33; c <= 46; ++c) expectCell(image, 20, c, blank, 0, kPanel, kPanel);
  // The summary is in it: the first chaos line.
  expectCell(image, 23, 3, *font.find(U'混'), 0, kWhite, kPanel);
  // It is the screen the user had in front of them at the menu's prompt,
  // less the prompt itself.
  EXPECT_EQ(image.rgb, renderScreenImage(seen, font).rgb);

  // `roll --png` draws the same screen for the same individual.
  const fs::path rolled = save_.file("rolled.png");
  command.insert(command.end(), {"--png", rolled.string()});
  const auto withPicture = testing::runBestiaron(command);
  ASSERT_EQ(withPicture.status, 0) << withPicture.err;
  EXPECT_EQ(testing::readPng(readFile(rolled)).rgb, image.rgb);
}

// The individual saved after a re-roll and a second creature is found
// again by its header's command: the count of values drawn before it.
// With and without chaos features: the header says which.
TEST_F(PrintSave, TheHeaderRollsALaterIndividualAgain) {
  for (const bool chaosRoll : {true, false}) {
    SCOPED_TRACE(chaosRoll ? "chaos on" : "chaos off");
    TempDir saveDir;
    const std::vector<std::string> script = {
        kEnter, kEnter, kEnter, kEnter, kEnter, kEnter,  // creature 1: seven lines, menu prompt
        kEnter, kEnter, kEnter,  // ダイス振り直し: pages, menu prompt
        kDown,  kDown,  kEnter,  // 他クリーチャー
        kEnter, kDown,  kDown,  kEnter, kEnter, kEnter,  // creature 3
        kDown,  kEnter, kEnter,                          // 印　刷／保　存
        kDown,  kDown,  kEnter, kEsc};
    ScriptedKeys keys(script);
    SessionOptions o = options(saveDir.path());
    o.chaosRoll = chaosRoll;
    Session p(keys, o);
    ASSERT_EQ(runSession(p), 0);
    ASSERT_TRUE(keys.exhausted());
    const auto names = namesIn(saveDir.path());
    ASSERT_EQ(names.size(), 3u);
    const std::string text = readFile(saveDir.file(names[2]));
    EXPECT_THAT(text, HasSubstr("クリーチャー：洞窟の白蝙蝠\n"));
    EXPECT_EQ(text.find("混沌の諸相：振らない\n") != std::string::npos, !chaosRoll);
    EXPECT_EQ(text.find(" --chaos off ") != std::string::npos, !chaosRoll);
    EXPECT_EQ(text.find("混沌の諸相：なし\n") != std::string::npos, !chaosRoll);
    const std::string marker = "もう一度振るには：";
    const std::size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + marker.size();
    auto command = words(text.substr(from, text.find('\n', from) - from));
    command.erase(command.begin());  // the program
    EXPECT_THAT(command, ::testing::Contains("--skip"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("--skip 0 ")));
    const auto again = testing::runBestiaron(command, "/");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(text.substr(text.find("\n\n") + 2), again.out);

    // The page beside it is what the same command writes as a page.
    std::string page = readFile(saveDir.file(names[0]));
    const std::string program = "<code>" + fs::read_symlink("/proc/self/exe").string() + " ";
    ASSERT_NE(page.find(program), std::string::npos) << names[0];
    page.replace(page.find(program), program.size(), std::string("<code>") + BESTIARON_EXE + " ");
    command.back() = "html";
    const auto pageAgain = testing::runBestiaron(command, "/");
    ASSERT_EQ(pageAgain.status, 0) << pageAgain.err;
    EXPECT_EQ(page, pageAgain.out);
    EXPECT_EQ(page.find("<b>混沌の諸相：</b>なし</p>") != std::string::npos, !chaosRoll);
  }
}

// Nothing is ever replaced: a name taken by either file moves both on.
TEST(SaveSheetFiles, NeverOverwritesAndKeepsBothFilesUnderOneName) {
  TempDir dir;
  std::ofstream(dir.file("s.png")) << "old picture";
  std::ofstream(dir.file("s-2.txt")) << "old text";
  const Screen screen;
  std::ofstream(dir.file("s-3.html")) << "old page";
  const auto first = saveSheetFiles(dir.path(), "s", "one", "page one", screen, kUnifontJpPath);
  ASSERT_TRUE(first.ok()) << sjis::toUtf8(first.failure);
  EXPECT_EQ(first.written, (std::vector<fs::path>{dir.file("s-4.txt"), dir.file("s-4.html"),
                                                  dir.file("s-4.png")}));
  const auto second = saveSheetFiles(dir.path(), "s", "two", "page two", screen, kUnifontJpPath);
  EXPECT_EQ(second.written, (std::vector<fs::path>{dir.file("s-5.txt"), dir.file("s-5.html"),
                                                   dir.file("s-5.png")}));
  EXPECT_EQ(readFile(dir.file("s.png")), "old picture");
  EXPECT_EQ(readFile(dir.file("s-2.txt")), "old text");
  EXPECT_EQ(readFile(dir.file("s-3.html")), "old page");
  EXPECT_EQ(readFile(dir.file("s-4.txt")), "one");
  EXPECT_EQ(readFile(dir.file("s-4.html")), "page one");
  EXPECT_EQ(readFile(dir.file("s-5.txt")), "two");
  EXPECT_EQ(namesIn(dir.path()).size(), 9u);
}

// Sessions that save the same creature in the same second: each pair takes
// the next free number of the base name, never a number on a number
// ("s-2-2"), and each picture shares its text's name.
TEST(SaveSheetFiles, SessionsSavingAtOnceTakeTheNextFreeNumbers) {
  TempDir dir;
  std::ofstream(dir.file("s.txt")) << "saved before";
  constexpr int kSessions = 6;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  std::fflush(nullptr);
  for (int i = 0; i < kSessions; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char b;
      if (::read(go[0], &b, 1) != 0) ::_exit(3);  // all start when the pipe closes
      const Screen screen;
      ::_exit(saveSheetFiles(dir.path(), "s", "text", "page", screen, kUnifontJpPath).ok() ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::vector<std::string> expected = {"s.txt"};
  for (int n = 2; n <= kSessions + 1; ++n)
    for (const char* extension : {".html", ".png", ".txt"})
      expected.push_back("s-" + std::to_string(n) + extension);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir.path()), expected);
}

// Without the font the text is still saved, and the message says both.
TEST_F(PrintSave, AMissingFontKeepsTheTextAndSaysSo) {
  ScriptedKeys keys(kSaveOnce);
  SessionOptions o = options(save_.path());
  o.fontFile = data_.file("no-such-font.hex");
  Session p(keys, o);
  ASSERT_EQ(runSession(p), 0);
  const auto names = namesIn(save_.path());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(fs::path(names[0]).extension(), ".html");
  EXPECT_EQ(fs::path(names[1]).extension(), ".txt");
  const Screen& message = keys.seen()[kMessage];
  EXPECT_EQ(row(message, 20), "保存しました：");
  EXPECT_EQ(row(message, 21), "  保存先：" + save_.path().string());
  EXPECT_EQ(row(message, 22), "  " + names[1]);
  EXPECT_EQ(row(message, 23), "  " + names[0]);
  EXPECT_EQ(row(message, 24), "保存できませんでした：フォントが見つかりません (unifont)");
  EXPECT_EQ(rowColours(keys.seen()[kMenuAgain], 20, 33, 46), std::string(14, 'e'));
}

// Save directories no file can be created in, root or not: the session goes
// on, the message says why, and no file (nor a temporary) is left.
TEST_F(PrintSave, AFailedSaveIsToldAndTheSessionGoesOn) {
  std::ofstream(save_.file("plain-file")) << "not a directory";
  struct Case {
    fs::path dir;
    std::vector<std::string> causes;  // any of them
  };
  std::vector<Case> cases = {
      {save_.file("plain-file"), {"保存先がありません"}},
      {save_.file("missing"), {"保存先がありません"}},
  };
  // sysfs takes no new files even from root.
  struct stat st {};
  if (::stat("/sys/kernel", &st) == 0)
    cases.push_back({"/sys/kernel", {"書き込みが許可されていません", "読み出し専用です"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir.string());
    ScriptedKeys keys(kSaveOnce);
    Session p(keys, options(c.dir));
    ASSERT_EQ(runSession(p), 0);
    ASSERT_TRUE(keys.exhausted());
    const Screen& message = keys.seen()[kMessage];
    const std::string line = row(message, 20);
    EXPECT_TRUE(std::any_of(c.causes.begin(), c.causes.end(), [&](const std::string& cause) {
      return line == "保存できませんでした：" + cause;
    })) << line;
    EXPECT_EQ(row(message, 21), "  " + c.dir.string());
    EXPECT_EQ(rowColours(keys.seen()[kMenuAgain], 20, 33, 46), std::string(14, 'e'));
  }
  EXPECT_EQ(namesIn(save_.path()), std::vector<std::string>{"plain-file"});
  EXPECT_EQ(readFile(save_.file("plain-file")), "not a directory");
}

// A directory the user may read but not write, as an ordinary user would
// meet it; run as "nobody" in a child process.
TEST(SaveSheetFiles, ADirectoryWithoutWritePermission) {
  TempDir dir;
  const fs::path locked = dir.file("locked");
  fs::create_directory(locked);
  fs::permissions(dir.path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  constexpr uid_t kNobody = 65534;
  const bool root = ::geteuid() == 0;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // No test macros in the child: its exit status is the answer.
    if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(77);
    if (root || ::access(locked.c_str(), W_OK) != 0) {
      const Screen screen;
      const auto r = saveSheetFiles(locked, "s", "x", "y", screen, kUnifontJpPath);
      const bool told = r.written.empty() &&
                        r.failure == sjis::lit("書き込みが許可されていません") &&
                        r.failedAt == locked;
      ::_exit(told ? 0 : 1);
    }
    ::_exit(77);  // a user whom permissions do not bind
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot run as an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(namesIn(locked).empty());
}

TEST(SaveFailureCause, KnownErrorsInJapaneseOthersAsTheSystemSaysThem) {
  const std::pair<int, const char*> cases[] = {
      {EACCES, "書き込みが許可されていません"},
      {EPERM, "書き込みが許可されていません"},
      {ENOSPC, "ディスクがいっぱいです"},
      {EDQUOT, "ディスクの割り当てを使い切りました"},
      {EFBIG, "ファイルの大きさの上限を超えました"},
      {EROFS, "読み出し専用です"},
      {ENOENT, "保存先がありません"},
      {ENOTDIR, "保存先がありません"},
      {EIO, "Input/output error"},
  };
  for (const auto& [err, text] : cases) EXPECT_EQ(sjis::toUtf8(saveFailureCause(err)), text) << err;
}

// n times "あ", UTF-8.
std::string manyA(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "あ";
  return s;
}

// A long save folder: the names stay whole with their time and extension,
// the folder has its own row, shortened in the middle, never inside a
// character. Every row within 79 columns.
TEST(SaveMessageLines, FileNamesWholeAndTheFolderShortenedInTheMiddle) {
  const std::string name = "bestiaron-" + manyA(21) + "-20240309-070503-9999";
  const fs::path folder = "/home/user/" + manyA(40) + "/" + std::string(30, 'b') + "/saves";
  SheetSaveResult r;
  r.written = {folder / (name + ".txt")};
  r.failure = sjis::lit("ディスクがいっぱいです");
  r.failedAt = folder;
  const auto lines = saveMessageLines(r, true);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(sjis::toUtf8(lines[0]), "保存しました：");
  // 10 columns of label; of the other 69, a third for the folder's start,
  // the rest for its end.
  EXPECT_EQ(sjis::toUtf8(lines[1]), "  保存先：/home/user/" + manyA(5) + "..." + manyA(4) + "/" +
                                        std::string(30, 'b') + "/saves");
  EXPECT_EQ(sjis::toUtf8(lines[2]), "  " + name + ".txt");
  EXPECT_EQ(sjis::toUtf8(lines[3]), "保存できませんでした：ディスクがいっぱいです");
  EXPECT_EQ(sjis::toUtf8(lines[4]),
            "  /home/user/" + manyA(6) + "..." + manyA(7) + "/" + std::string(30, 'b') + "/saves");
  for (const auto& line : lines) EXPECT_LE(line.size(), 79u) << sjis::toUtf8(line);

  // In the current folder the names alone, as before.
  r.written.push_back(folder / (name + ".png"));
  r.failure.clear();
  EXPECT_EQ(saveMessageLines(r, false),
            (std::vector<std::string>{sjis::lit("保存しました："), "  " + sjis::lit(name + ".txt"),
                                      "  " + sjis::lit(name + ".png")}));
}

}  // namespace
}  // namespace bestiaron
