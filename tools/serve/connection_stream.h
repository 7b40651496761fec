// One accepted connection as the HTTP library reads and writes it, with
// every wait on the client bounded: a read ends at the deadline the server
// set for the request, and while it waits the connection counts among the
// waiting ones (waiting_connections.h), which may close it.
#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

#include "tools/serve/waiting_connections.h"

namespace tool::serve {

class ConnectionStream : public httplib::Stream {
 public:
  ConnectionStream(int socket, WaitingConnections &waiting, WaitingConnections::Id id,
                   std::chrono::milliseconds write_timeout);

  // Reads from now on end at `deadline`.
  void set_deadline(WaitingConnections::Clock::time_point deadline) { deadline_ = deadline; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char *ptr, size_t size) override;
  ssize_t write(const char *ptr, size_t size) override;
  void get_remote_ip_and_port(std::string &ip, int &port) const override;
  void get_local_ip_and_port(std::string &ip, int &port) const override;
  socket_t socket() const override { return socket_; }

 private:
  // Waits for the client's bytes until the deadline; false when none came,
  // the connection was closed, or it ended.
  bool wait_readable() const;
  bool fill();

  const int socket_;
  WaitingConnections &waiting_;
  const WaitingConnections::Id id_;
  const std::chrono::milliseconds write_timeout_;
  WaitingConnections::Clock::time_point deadline_;
  std::array<char, 4096> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// The peer's address of a connected socket, "" when it has none.
std::string peer_address(int socket);

}  // namespace tool::serve
