/*
 * Runs the tavrin serve executable as a child process for one test and sends it raw HTTP requests
 * that stop short of their body's end. The constructor spawns the server with its standard output
 * on a pipe and blocks until the address line arrives; the port and token parsed from it are what
 * the request methods work with. Both status helpers build a request's bytes and pass them to
 * status_of_raw_request, which reads the answer with the same line reader as the start. The
 * destructor interrupts the server, waits for it and only then deletes its board directory.
 */
#include "served_board.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "tests/tools/tool_run.h"

extern char **environ;

namespace {

// The server prints its address as soon as it listens; on a loaded machine
// loading the item library may take a while.
constexpr int kStartTimeoutMs = 60000;
// Group 1 is the port, group 2 the token. The newline is part of the match, so a line cut short by
// the time-out is refused.
const std::regex kAddressLine(R"(http://127\.0\.0\.1:(\d+)/#token=([0-9a-f]{64})\n)");

// What the descriptor gives up to the end of a line (or of the stream),
// each byte within the time-out.
std::string line_from(int fd, int timeout_ms) {
  std::string line;
  while (!line.ends_with('\n')) {
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    // A time-out, an error or the end of the stream ends the loop with what came so far, so
    // callers must check the result. A server that dies early closes the pipe, which ends the wait
    // at once.
    if (poll(&ready, 1, timeout_ms) != 1 || read(fd, &byte, 1) != 1) break;
    line += byte;
  }
  return line;
}

}  // namespace

ServedBoard::ServedBoard() {
  const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
  // The process id keeps parallel test processes apart. Two of these objects alive in one test
  // would share the path.
  board_ =
      std::filesystem::path(testing::TempDir()) / ("tavrin-serve-" + std::to_string(getpid()) + "-" + test);
  std::filesystem::remove_all(board_);

  std::vector<std::string> command{TAVRIN_TOOL,     "serve",     "--board",
                                   board_.string(), "--library", ITEM_LIBRARY};
  std::vector<char *> argv = tool_test::pointers(command);
  std::array<int, 2> output{};
  if (pipe(output.data()) != 0) throw std::runtime_error("cannot make a pipe");

  // Ctrl-C must reach the server, whatever this process does with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  // The order matters: the empty set becomes the child's signal mask first, and SIGINT joins the
  // set only for the default actions. Added earlier, it would be blocked in the server.
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  // The environment as it stands: the server finds tavrin-flash in the
  // linux-x64 build tree by itself, as when run from the README.
  const int spawned = posix_spawn(&server_, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While this process held the write end, the reader would see no end of stream from a server
  // that exited early.
  close(output[1]);
  if (spawned != 0) {
    close(output[0]);
    throw std::runtime_error("cannot run tavrin serve");
  }
  const std::string line = line_from(output[0], kStartTimeoutMs);
  close(output[0]);
  std::smatch address;
  if (!std::regex_match(line, address, kAddressLine)) throw std::runtime_error("unexpected address: " + line);
  port_ = std::stoi(address[1]);
  token_ = address[2];
}

ServedBoard::~ServedBoard() {
  // kill with -1, the initial value, would signal every process this user may signal.
  if (server_ > 0) {
    kill(server_, SIGINT);
    int status = 0;
    waitpid(server_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "tavrin serve did not stop cleanly";
  }
  std::filesystem::remove_all(board_);
}

std::string ServedBoard::host() const { return "127.0.0.1:" + std::to_string(port_); }

httplib::Client ServedBoard::client() const { return httplib::Client("127.0.0.1", port_); }

httplib::Headers ServedBoard::page_headers() const {
  return {{"Authorization", "Bearer " + token_}, {"Origin", "http://" + host()}};
}

std::string ServedBoard::status_of_announced_body(const std::string &path, const std::string &length) const {
  return status_of_raw_request("POST " + path + " HTTP/1.1\r\nHost: " + host() +
                               "\r\nAuthorization: Bearer " + token_ + "\r\nContent-Length: " + length +
                               "\r\nContent-Type: application/octet-stream\r\n\r\n");
}

// The size goes out in hexadecimal: 4096 becomes "1000". It must not be 0, since a chunk of size 0
// ends the body.
std::string ServedBoard::status_of_unfinished_chunked_body(const std::string &path, std::size_t size) const {
  std::ostringstream chunk_size;
  chunk_size << std::hex << size;
  return status_of_raw_request("POST " + path + " HTTP/1.1\r\nHost: " + host() +
                               "\r\nAuthorization: Bearer " + token_ +
                               "\r\nTransfer-Encoding: chunked\r\nContent-Type: application/json\r\n\r\n" +
                               chunk_size.str() + "\r\n" + std::string(size, ' ') + "\r\n");
}

// Gives an empty string when connecting or sending fails or no answer comes. From "HTTP/1.1 413
// Payload Too Large" it takes the three characters at index 9, "413"; a line of 12 characters or
// fewer comes back whole.
std::string ServedBoard::status_of_raw_request(const std::string &request) const {
  const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string status_line;
  if (connect(connection, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
    if (write(connection, request.data(), request.size()) == static_cast<ssize_t>(request.size()))
      status_line = line_from(connection, kStartTimeoutMs);
  }
  // The socket stays open until the answer is read. Closed sooner, it would show the server an
  // ended connection instead of a client that is still waiting.
  close(connection);
  // "HTTP/1.1 413 Payload Too Large"
  return status_line.size() > 12 ? status_line.substr(9, 3) : status_line;
}
