/*
 * Runs each accepted connection on a worker, from its registration in waiting_ through its
 * requests to the closing of its socket. A request passes through two deadlines on the same
 * stream: a short one to begin, then a longer one for the rest.
 */
#include "tools/serve/guarded_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "tools/serve/connection_stream.h"

namespace tool::serve {

namespace {

// A worker serves one connection at a time, and runs its routes itself.
thread_local bool closing_after_request = false;

}  // namespace

// With 8 workers at most 7 connections may wait on clients, which leaves one worker for requests
// that have arrived.
GuardedServer::GuardedServer() : waiting_(kConnectionsPerClient, kWorkers - 1) {
  new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
}

// Calling listen again on a listening socket changes its backlog; before the bind there is no
// socket and this throws.
void GuardedServer::widen_backlog() {
  if (::listen(svr_sock_, kBacklog) != 0) throw std::system_error(errno, std::generic_category(), "listen");
}

void GuardedServer::close_after_this_request(httplib::Response &response) {
  response.set_header("Connection", "close");
  closing_after_request = true;
}

void GuardedServer::stop_serving() {
  waiting_.stop();
  stop();
}

bool GuardedServer::process_and_close_socket(socket_t socket) {
  if (const std::optional<WaitingConnections::Id> id = waiting_.open(socket, peer_address(socket))) {
    serve_connection(socket, *id);
    // Taken off the list before the descriptor is closed, since the kernel may give the same
    // number to a new connection at once.
    waiting_.close(*id);
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  return true;
}

void GuardedServer::serve_connection(socket_t socket, WaitingConnections::Id id) {
  ConnectionStream stream(socket, waiting_, id, kWriteTime);
  for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
    waiting_.start_request(id);
    stream.set_deadline(WaitingConnections::Clock::now() + kIdleTime);
    if (!stream.is_readable()) return;
    const WaitingConnections::Clock::time_point deadline = WaitingConnections::Clock::now() + kRequestTime;
    stream.set_deadline(deadline);
    bool closed = false;
    // Cleared for each request, because the flag belongs to the thread and would otherwise carry
    // over from an earlier connection.
    closing_after_request = false;
    if (!process_request(stream, left == 1, closed, nullptr) || closed || closing_after_request) return;
    // A request that ran out of time is answered 400, and its connection ends.
    if (WaitingConnections::Clock::now() >= deadline) return;
  }
}

}  // namespace tool::serve
