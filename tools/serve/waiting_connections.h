// The connections that wait on their client: for the first bytes of a
// request, or for the rest of one. A worker that waits on a client serves
// nobody else, so a client that opens connections and sends nothing, or a
// byte now and then, could hold every worker. Each client (a peer address)
// may keep kPerClient connections waiting and all clients together one fewer
// than there are workers, so that a worker is always free for a new request:
// a connection that starts to wait beyond either bound closes the one that
// has been on its request the longest, which a client that sends its
// requests at once never is.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tool::serve {

class WaitingConnections {
 public:
  using Clock = std::chrono::steady_clock;
  using Id = std::uint64_t;

  WaitingConnections(std::size_t per_client, std::size_t in_all);

  // A connection accepted from `client` on `socket`; nothing once stopped,
  // and the caller then closes the socket at once.
  std::optional<Id> open(int socket, std::string client);
  // Before the socket is closed: it is no longer shut from elsewhere.
  void close(Id id);

  // The connection starts on a request now (its age for the bounds).
  void start_request(Id id);
  // The connection waits on its client from now; false when it was closed
  // to make room or the server stops, and the connection is to end.
  bool begin_wait(Id id);
  void end_wait(Id id);

  // Closes every connection and refuses new ones: the workers end.
  void stop();

 private:
  struct Connection {
    int socket;
    std::string client;
    Clock::time_point request_since;
    bool waiting = false;
    bool closed = false;
  };

  // The waiting connection other than `keep` on its request the longest,
  // of `client` or of any client.
  Connection *longest_waiting(Id keep, const std::string *client);
  std::size_t waiting_count(const std::string *client) const;
  static void shut(Connection &connection);

  const std::size_t per_client_;
  const std::size_t in_all_;
  std::mutex mutex_;
  std::map<Id, Connection> connections_;
  Id next_id_ = 0;
  bool stopped_ = false;
};

}  // namespace tool::serve
