// bestiaron-serve, which `bestiaron serve` runs: its own executable, so that
// no other command loads the HTTP library. Prints the URL to open (and its
// QR code when it holds a token), logs every request on standard error and
// ends with status 0 on SIGINT or SIGTERM once the requests in flight are
// answered.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "web/qr_terminal.h"
#include "web/web_server.h"

namespace {

using namespace bestiaron::web;

constexpr int kExitUsage = 2;

int usage(const std::string& message) {
  std::cerr << "bestiaron serve: " << message << "\n"
            << "usage: bestiaron serve [--listen ADDRESS:PORT] [--data-dir DIR] [--store FILE] "
               "[--token]\n";
  return kExitUsage;
}

// Waits for SIGINT or SIGTERM (blocked in every thread) and finishes the
// server; gives up waiting once `done` is set.
void awaitSignal(WebServer& server, const std::atomic<bool>& done) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  const timespec step{0, 200'000'000};
  while (!done) {
    if (::sigtimedwait(&set, nullptr, &step) > 0) {
      server.finish();
      return;
    }
  }
}

void writeLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ServeOptions options;
  if (const char* dir = std::getenv("BESTIARON_DATA_DIR"); dir != nullptr && *dir != '\0')
    options.dataDir = dir;
  else
    options.dataDir = ".";
  for (int k = 1; k < argc; ++k) {
    const std::string word = argv[k];
    if (word == "--token") {
      options.token = true;
    } else if ((word == "--listen" || word == "--data-dir" || word == "--store") && k + 1 < argc) {
      const std::string value = argv[++k];
      if (word == "--data-dir" || word == "--store") {
        (word == "--store" ? options.store : options.dataDir) = value;
        continue;
      }
      std::string error;
      const auto address = parseListenAddress(value, error);
      if (!address) return usage(error);
      options.listen = *address;
    } else {
      return usage("unknown option " + word);
    }
  }
  options.log = [](const std::string& line) { writeLine(STDERR_FILENO, line); };

  // Before any thread starts, so that every thread inherits the mask and
  // only the waiting one takes the signals.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  WebServer server(options);
  try {
    server.bind();
  } catch (const ListenError& e) {
    std::cerr << "bestiaron serve: " << e.what() << '\n';
    return 1;
  }
  writeLine(STDOUT_FILENO, server.url());
  if (server.requiresToken()) {
    const std::string code = qrCodeText(server.url(), ::isatty(STDOUT_FILENO) != 0);
    if (!code.empty()) {
      std::string text = code + "Open the address above, or scan the code, on the tablet; ";
      text += "requests without its token are refused.";
      writeLine(STDOUT_FILENO, text);
    }
  }
  std::atomic<bool> done{false};
  std::thread signals([&] { awaitSignal(server, done); });
  server.run();
  done = true;
  signals.join();
  return 0;
}
