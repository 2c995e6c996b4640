// The store under two writers at once and under kill -9: no action that
// was reported done is lost, none is recorded twice, a refused action
// (checked against the state as it is, never a stale one) changes nothing,
// and the database stays whole. Bounded in count and time.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "support/creature_fixture.h"
#include "support/temp_dir.h"

namespace bestiaron {
namespace {

using testing::runBestiaron;
using testing::runProgram;
using testing::TempDir;

const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";

// Starts the program with its output thrown away; the pid.
pid_t start(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BESTIARON_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

nlohmann::json logOf(const std::string& store) {
  const auto exported = runBestiaron({"export", "e", "--store", store});
  EXPECT_EQ(exported.status, 0) << exported.err;
  return nlohmann::json::parse(exported.out)["log"];
}

void keep(const std::string& store) {
  // Individual 1 of seed 5 has 11 magic points.
  ASSERT_EQ(runBestiaron({"keep", "e", "1:1", "--seed", "5", "--store", store, "--data-dir", kData})
                .status,
            0);
}

TEST(StoreReliability, TwoWritersLoseNoUpdateAndActOnTheCurrentState) {
  TempDir dir;
  const std::string store = dir.file("s.db").string();
  keep(store);
  // Two processes, each spending 1 MP eight times: 11 spends fit.
  std::map<std::string, int> done;
  auto writer = [&](const std::string& who) {
    for (int k = 0; k < 8; ++k) {
      const int status = waitFor(start({"track", "e", "spend", "1", "mp", "1", "--store", store}));
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++done[who];
      const int noted =
          waitFor(start({"track", "e", "note", "1", who + std::to_string(k), "--store", store}));
      EXPECT_TRUE(WIFEXITED(noted) && WEXITSTATUS(noted) == 0);
    }
  };
  done["a"] = done["b"] = 0;
  std::thread a(writer, "a");
  std::thread b(writer, "b");
  a.join();
  b.join();
  EXPECT_EQ(done["a"] + done["b"], 11);
  int spends = 0;
  std::set<std::string> notes;
  for (const auto& action : logOf(store)) {
    if (action["kind"] == "spend") ++spends;
    if (action["kind"] == "note") {
      EXPECT_TRUE(notes.insert(action["text"]).second);
    }
  }
  EXPECT_EQ(spends, 11);
  EXPECT_EQ(notes.size(), 16u);
  const auto shown = runBestiaron({"show", "e", "--format", "json", "--store", store});
  EXPECT_THAT(shown.out, ::testing::HasSubstr("\"magicPoints\":0,"));
}

TEST(StoreReliability, KillNineLosesNoAcknowledgedActionAndLeavesTheDatabaseWhole) {
  TempDir dir;
  const std::string store = dir.file("s.db").string();
  keep(store);
  // How long one action takes here (a sanitizer build is many times
  // slower, a loaded machine slower still): the kills land anywhere from its
  // start to a little after its end, the range narrowed after each action
  // that finished first and widened after each kill, so that about half of
  // them are killed whatever the speed.
  std::chrono::microseconds span{0};
  for (int k = 0; k < 3; ++k) {
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(
        waitFor(start({"track", "e", "note", "1", "w" + std::to_string(k), "--store", store})), 0);
    span = std::max(span, std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - begun));
  }
  double range = static_cast<double>(span.count()) * 1.2 + 1;
  std::mt19937 random(20270103);
  std::set<int> acknowledged, started;
  int kills = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (int k = 0; k < 1500 && kills < 250 && std::chrono::steady_clock::now() < deadline; ++k) {
    started.insert(k);
    const pid_t pid = start({"track", "e", "note", "1", "n" + std::to_string(k), "--store", store});
    // Somewhere in the few milliseconds the action takes: before, during or
    // after its commit.
    std::this_thread::sleep_for(
        std::chrono::microseconds(random() % static_cast<std::uint32_t>(range)));
    const bool killed = ::kill(pid, SIGKILL) == 0;
    const int status = waitFor(pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      acknowledged.insert(k);
      range = std::max(200.0, range * 0.9);
    } else if (killed && WIFSIGNALED(status)) {
      ++kills;
      range *= 1.1;
    }
  }
  EXPECT_GE(kills, 100) << "the kills should land while the program runs";
  EXPECT_FALSE(acknowledged.empty());
  RecordProperty("kills", kills);
  RecordProperty("acknowledged", static_cast<int>(acknowledged.size()));

  const auto check = runProgram({"sqlite3", store, "PRAGMA integrity_check"});
  EXPECT_EQ(check.out, "ok\n") << check.err;
  std::set<int> logged;
  for (const auto& action : logOf(store)) {
    const std::string text = action["text"];
    if (text[0] == 'w') continue;  // the ones timed
    const int k = std::stoi(text.substr(1));
    EXPECT_TRUE(logged.insert(k).second) << "twice: " << text;
    EXPECT_EQ(started.count(k), 1u) << text;
  }
  for (const int k : acknowledged) EXPECT_EQ(logged.count(k), 1u) << "lost: n" << k;
  // And the store takes the next action.
  EXPECT_EQ(runBestiaron({"track", "e", "round", "--store", store}).status, 0);
}

}  // namespace
}  // namespace bestiaron
