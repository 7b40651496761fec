// The HTTP server with bounded waits on its clients: a connection may wait
// kIdleTime for a request to begin and kRequestTime for its headers and body
// to arrive, and the connections that wait are bounded per client and in
// all (waiting_connections.h), so that a slow or idle client cannot keep
// the workers from others' requests.
#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstddef>

#include "tools/serve/waiting_connections.h"

namespace tool::serve {

class GuardedServer : public httplib::Server {
 public:
  static constexpr std::size_t kWorkers = 8;
  // What a browser opens to one host.
  static constexpr std::size_t kConnectionsPerClient = 6;
  static constexpr std::chrono::milliseconds kIdleTime{2000};
  static constexpr std::chrono::milliseconds kRequestTime{5000};
  static constexpr std::chrono::milliseconds kWriteTime{5000};
  // Connections the kernel holds until the server accepts them; one beyond
  // is dropped and its client retries a second later.
  static constexpr int kBacklog = SOMAXCONN;

  GuardedServer();

  // Once bound: the listener holds kBacklog connections rather than the
  // library's few, so that a burst of them delays no other client.
  void widen_backlog();

  // Stops accepting and closes every connection, so that the workers end.
  void stop_serving();

  // Called from a route: the connection ends once this request is answered,
  // as one whose body was left unread must (the rest of it is no request),
  // and the answer says so.
  static void close_after_this_request(httplib::Response &response);

 private:
  bool process_and_close_socket(socket_t socket) override;
  // Serves the connection's requests until one fails, the client leaves or
  // asks to close, or its requests reach the keep-alive count.
  void serve_connection(socket_t socket, WaitingConnections::Id id);

  WaitingConnections waiting_;
};

}  // namespace tool::serve
