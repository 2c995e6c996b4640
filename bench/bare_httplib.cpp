// The yardstick of bench/web-load: cpp-httplib serving a fixed string, set
// up as bestiaron serve sets it up (TCP_NODELAY, the same pool and
// keep-alive), without the guard, the checks and the commands.
//
//   bare_httplib PORT   (prints the port it listens on, 127.0.0.1 only)
#include <httplib.h>

#include <cstdlib>
#include <iostream>

#include "web/server_limits.h"

int main(int argc, char** argv) {
  const bestiaron::web::ServerLimits limits;
  httplib::Server server;
  server.new_task_queue = [&] { return new httplib::ThreadPool(limits.threads); };
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(limits.requestsPerConnection);
  server.set_keep_alive_timeout(limits.idleTime.count() / 1000);
  server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"ok\":true}\n", "application/json");
  });
  const int port = argc > 1 ? std::atoi(argv[1]) : 0;
  const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                              : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) return 1;
  std::cout << bound << std::endl;
  server.listen_after_bind();
}
