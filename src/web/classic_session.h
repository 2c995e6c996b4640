// The classic screen in the browser: the interactive generator's own
// session, one per browser tab, each on a thread of its own running the main
// loop the terminal runs. Its keys come from the page one by one; a press
// returns once the session waits for the next key (or has ended), with the
// screen as it then stands. Its print/save keeps the three files in memory
// for the page to download: a classic session never writes on the server.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "flow/session/session.h"
#include "ui/screen/screen.h"

namespace bestiaron::web {

struct ClassicLimits {
  std::size_t sessions = 16;  // open at once, all tabs together
  // A session no request has touched for this long ends (a tab closed
  // without saying so).
  std::chrono::milliseconds idleTime{10 * 60 * 1000};
  // How long a key waits for the session to ask for the next one (a large
  // creature file being read); past it the page is told the session is busy.
  std::chrono::milliseconds stepTime{10'000};
  std::size_t keysPerRequest = 64;
  std::size_t keptFiles = 12;  // the downloads of the last four saves
};

// A file of a print/save, kept for the page.
struct ClassicFile {
  std::string name;
  std::string contentType;
  std::string bytes;
};

// What the page draws: the screen at the session's last wait, and where it
// stands.
struct ClassicView {
  Screen screen;
  std::uint32_t seed = 0;
  bool chaosRoll = true;
  bool ended = false;  // the farewell (or a creature-file failure) was shown
  bool busy = false;   // a key was not taken within the step time
  std::uint64_t waits = 0;
  std::vector<std::pair<std::size_t, std::string>> files;  // number, name
};

class ClassicSession {
 public:
  using Clock = std::chrono::steady_clock;
  // Starts the main loop and returns once it waits for the first key.
  ClassicSession(SessionOptions options, const ClassicLimits& limits);
  // Ends the main loop (its next wait throws TerminalClosed) and joins it.
  ~ClassicSession();
  ClassicSession(const ClassicSession&) = delete;
  ClassicSession& operator=(const ClassicSession&) = delete;

  // Hands the keys (keys.h) over one at a time, each once the session waits
  // for it.
  ClassicView press(const std::vector<std::string>& keys);
  ClassicView view();
  // File `number` of those kept, if it is still kept.
  std::optional<ClassicFile> file(std::size_t number);
  Clock::time_point lastUsed();

 private:
  class Keys;
  class Files;
  void run();
  ClassicView viewLocked() const;
  bool readyLocked() const { return waiting_ && pending_.empty(); }

  ClassicLimits limits_;
  std::uint32_t seed_;
  bool chaosRoll_;
  std::mutex pressMutex_;  // one press at a time: the keys of two go in order
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Screen shown_;
  std::deque<std::string> pending_;
  bool waiting_ = false;
  bool closing_ = false;
  bool ended_ = false;
  std::uint64_t waits_ = 0;
  std::map<std::size_t, ClassicFile> files_;
  std::size_t nextFile_ = 1;
  Clock::time_point lastUsed_;
  std::unique_ptr<Keys> keys_;
  std::unique_ptr<Files> sink_;
  std::unique_ptr<Session> session_;
  std::thread thread_;
};

// The open classic sessions, each under a random name of 128 bits, bounded
// in number; those idle past the limit end (a thread of its own looks).
class ClassicSessions {
 public:
  ClassicSessions(std::filesystem::path dataDir, ClassicLimits limits = {});
  ~ClassicSessions();

  struct Opened {
    std::string id;  // empty: refused, for `reason`
    std::shared_ptr<ClassicSession> session;
    std::string reason;
  };
  Opened open(std::uint32_t seed, bool chaosRoll);
  std::shared_ptr<ClassicSession> find(const std::string& id);
  bool end(const std::string& id);
  std::size_t count();
  const ClassicLimits& limits() const { return limits_; }

 private:
  void endIdle();

  std::filesystem::path dataDir_;
  ClassicLimits limits_;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ClassicSession>> sessions_;
  std::mutex reaperMutex_;
  std::condition_variable reaperWake_;
  bool stopping_ = false;
  std::thread reaper_;
};

// The key a page names ("Enter", "Escape", "ArrowUp", "ArrowDown",
// "PageUp", "PageDown") as the screens read it, or none.
std::optional<std::string> classicKey(const std::string& name);

// The view as JSON: each row's characters (UTF-8, one code point for each
// character, so a two-column one is one), its column marks (0 one column,
// 1 and 2 the halves of a two-column character), its text colours and its
// graphics entries (a hex digit each), the colours of both, and the files.
std::string classicViewJson(const std::string& id, const ClassicView& view);

}  // namespace bestiaron::web
