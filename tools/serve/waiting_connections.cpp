/*
 * Tracks open connections in a map under one mutex and, when a new wait exceeds a bound, shuts the
 * waiting one that has been on its request longest. An id from open serves the later calls until
 * close erases it, and the private helpers rely on their caller holding the mutex. A shut
 * connection stays in the map so that its next begin_wait returns false.
 */
#include "tools/serve/waiting_connections.h"

#include <sys/socket.h>

#include <utility>

namespace tool::serve {

WaitingConnections::WaitingConnections(std::size_t per_client, std::size_t in_all)
    : per_client_(per_client), in_all_(in_all) {}

std::optional<WaitingConnections::Id> WaitingConnections::open(int socket, std::string client) {
  std::scoped_lock lock(mutex_);
  if (stopped_) return std::nullopt;
  const Id id = next_id_++;
  connections_.emplace(id, Connection{socket, std::move(client), Clock::now()});
  return id;
}

void WaitingConnections::close(Id id) {
  std::scoped_lock lock(mutex_);
  connections_.erase(id);
}

void WaitingConnections::start_request(Id id) {
  std::scoped_lock lock(mutex_);
  connections_.at(id).request_since = Clock::now();
}

bool WaitingConnections::begin_wait(Id id) {
  std::scoped_lock lock(mutex_);
  Connection &connection = connections_.at(id);
  if (connection.closed) return false;
  // Set before counting, so this connection counts itself: with a per-client bound of 2, a third
  // wait makes 3 and one other is shut. Bounds of at least 1 ensure that longest_waiting finds
  // another connection.
  connection.waiting = true;
  while (waiting_count(&connection.client) > per_client_) shut(*longest_waiting(id, &connection.client));
  while (waiting_count(nullptr) > in_all_) shut(*longest_waiting(id, nullptr));
  return true;
}

void WaitingConnections::end_wait(Id id) {
  std::scoped_lock lock(mutex_);
  connections_.at(id).waiting = false;
}

void WaitingConnections::stop() {
  std::scoped_lock lock(mutex_);
  // Set under the same lock as the loop, so no connection can be added later and miss being shut.
  stopped_ = true;
  for (auto &[id, connection] : connections_) shut(connection);
}

WaitingConnections::Connection *WaitingConnections::longest_waiting(Id keep, const std::string *client) {
  Connection *longest = nullptr;
  for (auto &[id, connection] : connections_) {
    if (id == keep || !connection.waiting || (client && connection.client != *client)) continue;
    if (!longest || connection.request_since < longest->request_since) longest = &connection;
  }
  return longest;
}

std::size_t WaitingConnections::waiting_count(const std::string *client) const {
  std::size_t count = 0;
  for (const auto &[id, connection] : connections_)
    if (connection.waiting && (!client || connection.client == *client)) ++count;
  return count;
}

// Its worker's wait ends at once and finds the connection closed.
void WaitingConnections::shut(Connection &connection) {
  ::shutdown(connection.socket, SHUT_RDWR);
  // Clearing the waiting flag as well lowers waiting_count, which lets the loops in begin_wait
  // end.
  connection.closed = true;
  connection.waiting = false;
}

}  // namespace tool::serve
