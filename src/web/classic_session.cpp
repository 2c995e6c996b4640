// The classic sessions: each main loop on its own thread, fed one key at a
// time through a key source that also keeps the screen at every wait.
#include "web/classic_session.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "flow/session/main_loop.h"
#include "text/utf8.h"
#include "ui/screen/colours.h"
#include "ui/screen/keys.h"
#include "ui/screens/machine_banner.h"
#include "web/api.h"
#include "web/request_guard.h"

namespace bestiaron::web {

// The session's keys: a wait shows the screen (keeps it for the page) and
// sleeps until a press hands over a key or the session is closed.
class ClassicSession::Keys final : public KeySource {
 public:
  explicit Keys(ClassicSession& owner) : o_(owner) {}
  std::string waitForKey(const Screen& screen) override {
    std::unique_lock lock(o_.mutex_);
    o_.shown_ = screen;
    ++o_.waits_;
    o_.waiting_ = true;
    o_.changed_.notify_all();
    o_.changed_.wait(lock, [this] { return o_.closing_ || !o_.pending_.empty(); });
    if (o_.closing_) throw TerminalClosed();
    std::string key = std::move(o_.pending_.front());
    o_.pending_.pop_front();
    o_.waiting_ = false;
    return key;
  }
  // While a creature file is read: the page sees how far it has come, and
  // a session closed meanwhile stops reading.
  void present(const Screen& screen) override {
    std::lock_guard lock(o_.mutex_);
    if (o_.closing_) throw TerminalClosed();
    o_.shown_ = screen;
  }

 private:
  ClassicSession& o_;
};

// Print/save's files, kept in memory under the names a folder would have
// given them, the oldest dropped past the limit.
class ClassicSession::Files final : public SheetFileSink {
 public:
  explicit Files(ClassicSession& owner) : o_(owner) {}
  std::filesystem::path keep(std::string_view stem, std::string_view extension,
                             std::string_view bytes) override {
    std::lock_guard lock(o_.mutex_);
    // The three files of a save share a number, as in a folder.
    if (extension == ".txt") number_ = numberFor(std::string(stem));
    std::string name(stem);
    if (number_ > 1) name += "-" + std::to_string(number_);
    name += extension;
    const std::string type = extension == ".txt"    ? "text/plain; charset=utf-8"
                             : extension == ".html" ? "text/html; charset=utf-8"
                                                    : "image/png";
    o_.files_[o_.nextFile_++] = ClassicFile{name, type, std::string(bytes)};
    while (o_.files_.size() > o_.limits_.keptFiles) o_.files_.erase(o_.files_.begin());
    return name;
  }

 private:
  int numberFor(const std::string& stem) { return ++saved_[stem]; }
  ClassicSession& o_;
  std::map<std::string, int> saved_;
  int number_ = 1;
};

ClassicSession::ClassicSession(SessionOptions options, const ClassicLimits& limits)
    : limits_(limits),
      seed_(options.seed.value_or(0)),
      chaosRoll_(options.chaosRoll),
      lastUsed_(Clock::now()),
      keys_(std::make_unique<Keys>(*this)),
      sink_(std::make_unique<Files>(*this)) {
  options.saveSink = sink_.get();
  options.savedFilesNamePlaces = false;
  session_ = std::make_unique<Session>(*keys_, std::move(options));
  thread_ = std::thread([this] { run(); });
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, limits_.stepTime, [this] { return waiting_ || ended_; });
}

ClassicSession::~ClassicSession() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ClassicSession::run() {
  bool farewell = false;
  try {
    runSession(*session_);
    farewell = true;
  } catch (const TerminalClosed&) {
    // Closed by the server: nobody is left to see the last screen.
  } catch (const std::exception&) {
    farewell = true;  // what the screen shows is all there is to say
  }
  std::lock_guard lock(mutex_);
  if (farewell) shown_ = session_->screen();
  ended_ = true;
  waiting_ = false;
  changed_.notify_all();
}

// One deadline for all the keys of a press: the request that brought them
// holds a thread of the server while it waits.
ClassicView ClassicSession::press(const std::vector<std::string>& keys) {
  std::lock_guard order(pressMutex_);
  std::unique_lock lock(mutex_);
  lastUsed_ = Clock::now();
  const auto deadline = lastUsed_ + limits_.stepTime;
  bool busy = false;
  for (const std::string& key : keys) {
    if (!changed_.wait_until(lock, deadline, [this] { return readyLocked() || ended_; })) {
      busy = true;
      break;
    }
    if (ended_) break;
    const std::uint64_t before = waits_;
    pending_.push_back(key);
    changed_.notify_all();
    if (!changed_.wait_until(lock, deadline,
                             [this, before] { return waits_ > before || ended_; })) {
      busy = true;
      break;
    }
  }
  lastUsed_ = Clock::now();
  ClassicView v = viewLocked();
  v.busy = busy;
  return v;
}

ClassicView ClassicSession::view() {
  std::lock_guard lock(mutex_);
  lastUsed_ = Clock::now();
  ClassicView v = viewLocked();
  v.busy = !readyLocked() && !ended_;
  return v;
}

ClassicView ClassicSession::viewLocked() const {
  ClassicView v;
  v.screen = shown_;
  v.seed = seed_;
  v.chaosRoll = chaosRoll_;
  v.ended = ended_;
  v.waits = waits_;
  for (const auto& [number, f] : files_) v.files.emplace_back(number, f.name);
  return v;
}

std::optional<ClassicFile> ClassicSession::file(std::size_t number) {
  std::lock_guard lock(mutex_);
  lastUsed_ = Clock::now();
  const auto at = files_.find(number);
  if (at == files_.end()) return std::nullopt;
  return at->second;
}

ClassicSession::Clock::time_point ClassicSession::lastUsed() {
  std::lock_guard lock(mutex_);
  return lastUsed_;
}

// Looks for idle sessions a few times within the idle time, so that a tab
// closed without a word frees its place and its thread even when no other
// request comes.
ClassicSessions::ClassicSessions(std::filesystem::path dataDir, ClassicLimits limits)
    : dataDir_(std::move(dataDir)), limits_(limits) {
  const auto every = std::clamp<std::chrono::milliseconds>(
      limits_.idleTime / 4, std::chrono::milliseconds(10), std::chrono::seconds(30));
  reaper_ = std::thread([this, every] {
    std::unique_lock lock(reaperMutex_);
    while (!stopping_) {
      reaperWake_.wait_for(lock, every, [this] { return stopping_; });
      if (stopping_) break;
      lock.unlock();
      endIdle();
      lock.lock();
    }
  });
}

ClassicSessions::~ClassicSessions() {
  {
    std::lock_guard lock(reaperMutex_);
    stopping_ = true;
  }
  reaperWake_.notify_all();
  reaper_.join();
  std::map<std::string, std::shared_ptr<ClassicSession>> ending;
  {
    std::lock_guard lock(mutex_);
    ending.swap(sessions_);
  }
}

// Ended outside the lock: joining a session's thread can wait for a
// creature file being read.
void ClassicSessions::endIdle() {
  std::vector<std::shared_ptr<ClassicSession>> ending;
  const auto now = ClassicSession::Clock::now();
  {
    std::lock_guard lock(mutex_);
    for (auto at = sessions_.begin(); at != sessions_.end();) {
      // A place taken for a session still starting is not idle.
      if (at->second != nullptr && now - at->second->lastUsed() >= limits_.idleTime) {
        ending.push_back(std::move(at->second));
        at = sessions_.erase(at);
      } else {
        ++at;
      }
    }
  }
}

ClassicSessions::Opened ClassicSessions::open(std::uint32_t seed, bool chaosRoll) {
  endIdle();
  std::string id = newToken().substr(0, 32);  // 128 bits
  {
    std::lock_guard lock(mutex_);
    if (sessions_.size() >= limits_.sessions)
      return {{},
              nullptr,
              "there are " + std::to_string(limits_.sessions) +
                  " classic screens open already, the most this server keeps; close one (or wait " +
                  std::to_string(limits_.idleTime.count() / 60000) +
                  " minutes for an idle one to end)"};
    // Its place is taken before the session starts, so that two opening
    // at once cannot pass the bound together.
    sessions_[id] = nullptr;
  }
  SessionOptions options;
  options.dataDir = dataDir_;
  options.seed = seed;
  options.chaosRoll = chaosRoll;
  options.romBytes = readMachineRomBytes();
  std::shared_ptr<ClassicSession> session;
  try {
    session = std::make_shared<ClassicSession>(options, limits_);
  } catch (...) {
    std::lock_guard lock(mutex_);
    sessions_.erase(id);
    throw;
  }
  std::lock_guard lock(mutex_);
  sessions_[id] = session;
  return {id, session, {}};
}

std::shared_ptr<ClassicSession> ClassicSessions::find(const std::string& id) {
  endIdle();
  std::lock_guard lock(mutex_);
  const auto at = sessions_.find(id);
  return at == sessions_.end() ? nullptr : at->second;
}

bool ClassicSessions::end(const std::string& id) {
  std::shared_ptr<ClassicSession> ending;
  std::lock_guard lock(mutex_);
  const auto at = sessions_.find(id);
  if (at == sessions_.end() || at->second == nullptr) return false;
  ending = std::move(at->second);
  sessions_.erase(at);
  return true;
}

std::size_t ClassicSessions::count() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

std::optional<std::string> classicKey(const std::string& name) {
  static const std::map<std::string, std::string> names = {
      {"Enter", keys::kReturn},   {"Escape", keys::kEscape},   {"ArrowUp", keys::kUp},
      {"ArrowDown", keys::kDown}, {"PageDown", keys::kRollUp}, {"PageUp", keys::kRollDown},
  };
  const auto at = names.find(name);
  if (at == names.end()) return std::nullopt;
  return at->second;
}

namespace {

std::string cssColour(const Rgb& c) {
  static const char* hex = "0123456789abcdef";
  std::string out = "#";
  for (const std::uint8_t v : {c.r, c.g, c.b}) {
    out += hex[v >> 4];
    out += hex[v & 15];
  }
  return out;
}

}  // namespace

// The background of a cell is the graphics entry of the dot at its centre,
// as the terminal shows it (ui/terminal/renderer.cpp).
std::string classicViewJson(const std::string& id, const ClassicView& view) {
  static const char* hex = "0123456789abcdef";
  const Screen& s = view.screen;
  nlohmann::json rows = nlohmann::json::array();
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string text, marks, colours, graphics;
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell cell = s.cell(r, c);
      colours += hex[cell.colour & 15];
      graphics += hex[s.dot(8 * (c - 1) + 4, 16 * (r - 1) + 8) & 15];
      if (cell.trail) {
        marks += '2';
        continue;
      }
      const sjis::CharInfo ch = s.characterAt(r, c);
      marks += ch.isPair() ? '1' : '0';
      utf8::append(text, ch.shown());
    }
    rows.push_back(
        {{"text", text}, {"marks", marks}, {"colours", colours}, {"graphics", graphics}});
  }
  nlohmann::json text = nlohmann::json::array(), palette = nlohmann::json::array();
  for (int i = 0; i < 8; ++i) text.push_back(cssColour(textColour(i)));
  for (int i = 0; i < 16; ++i) palette.push_back(cssColour(paletteColour(s.palette(i))));
  nlohmann::json files = nlohmann::json::array();
  for (const auto& [number, name] : view.files)
    files.push_back(
        {{"name", name}, {"href", "/api/classic/" + id + "/file/" + std::to_string(number)}});
  const nlohmann::json out = {{"id", id},
                              {"seed", view.seed},
                              {"chaos", view.chaosRoll ? "on" : "off"},
                              {"ended", view.ended},
                              {"busy", view.busy},
                              {"waits", view.waits},
                              {"rows", rows},
                              {"textColours", text},
                              {"palette", palette},
                              {"files", files}};
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace bestiaron::web
