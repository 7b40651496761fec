/*
 * Carries bytes between a client's socket and the HTTP library, polling before it receives or
 * sends. Reads go through a 4096-byte buffer whose unread part is [begin_, end_), and fill()
 * receives more only once that part is empty. The waits of all reads on a request share one
 * absolute deadline, so a client that sends a byte at a time gains no time by it, while each write
 * gets a fresh timeout.
 */
#include "tools/serve/connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tool::serve {

namespace {

using Clock = WaitingConnections::Clock;

// Polls for `events` until `deadline`, again after a signal.
bool wait_for(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    // The time left is worked out anew on each round, so signals do not prolong the wait. Rounding
    // up makes 0.3 ms left a 1 ms poll; rounding down would give up before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{socket, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    // A hang-up or socket error also counts as ready; the recv or send that follows reports it.
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

using AddressOf = int (*)(int, sockaddr *, socklen_t *);

void address_and_port(int socket, AddressOf address_of, std::string &ip, int &port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  ip.clear();
  port = 0;
  if (address_of(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto &inet = reinterpret_cast<const sockaddr_in &>(address);
    ::inet_ntop(AF_INET, &inet.sin_addr, text, sizeof text);
    port = ntohs(inet.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto &inet6 = reinterpret_cast<const sockaddr_in6 &>(address);
    ::inet_ntop(AF_INET6, &inet6.sin6_addr, text, sizeof text);
    port = ntohs(inet6.sin6_port);
  }
  ip = text;
}

}  // namespace

// The deadline starts out as already reached, so set_deadline must be called before the first
// read, which would otherwise fail at once.
ConnectionStream::ConnectionStream(int socket, WaitingConnections &waiting, WaitingConnections::Id id,
                                   std::chrono::milliseconds write_timeout)
    : socket_(socket), waiting_(waiting), id_(id), write_timeout_(write_timeout), deadline_(Clock::now()) {}

bool ConnectionStream::wait_readable() const {
  if (!waiting_.begin_wait(id_)) return false;
  const bool readable = wait_for(socket_, POLLIN, deadline_);
  waiting_.end_wait(id_);
  return readable;
}

// Buffered bytes must be looked at first: a request that arrived together with the previous one
// may leave nothing in the socket to poll for.
bool ConnectionStream::is_readable() const { return begin_ != end_ || wait_readable(); }

bool ConnectionStream::is_writable() const {
  return wait_for(socket_, POLLOUT, Clock::now() + write_timeout_);
}

bool ConnectionStream::fill() {
  if (!wait_readable()) return false;
  ssize_t received;
  do received = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
  while (received < 0 && errno == EINTR);
  // Zero means the client has ended its side, and is treated as a failure like an error.
  if (received <= 0) return false;
  begin_ = 0;
  end_ = static_cast<std::size_t>(received);
  return true;
}

ssize_t ConnectionStream::read(char *ptr, size_t size) {
  if (begin_ == end_ && !fill()) return -1;
  // May return less than asked, as a stream read may: with 40 bytes buffered, a read of 100 gives
  // 40 and the next one waits for more.
  const std::size_t count = std::min(size, end_ - begin_);
  std::memcpy(ptr, buffer_.data() + begin_, count);
  begin_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size) {
  if (!is_writable()) return -1;
  ssize_t sent;
  // MSG_NOSIGNAL turns a write to a client that has left into an error return; the default SIGPIPE
  // would end the whole server.
  do sent = ::send(socket_, ptr, size, MSG_NOSIGNAL);
  while (sent < 0 && errno == EINTR);
  return sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const {
  address_and_port(socket_, ::getpeername, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const {
  address_and_port(socket_, ::getsockname, ip, port);
}

std::string peer_address(int socket) {
  std::string ip;
  int port = 0;
  address_and_port(socket, ::getpeername, ip, port);
  return ip;
}

}  // namespace tool::serve
