// tavrin serve under clients that hold connections and do not finish their
// requests: connections that send nothing, and connections that send part
// of their headers and stop. Another request is still answered at once.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "served_board.h"

namespace {

constexpr int kAnswered = 200;
// More connections than the server has workers (8), each kind alone.
constexpr std::size_t kIdleConnections = 20;
constexpr std::size_t kSlowConnections = 20;
// What one client may keep waiting; the server closes the others.
constexpr std::size_t kConnectionsOneClientMayHold = 6;
constexpr time_t kAnswerWithinUs = 100000;

// A loopback connection to the server, closed when it goes.
class HeldConnection {
 public:
  HeldConnection(int port, const std::string &sent) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    EXPECT_EQ(::send(socket_, sent.data(), sent.size(), MSG_NOSIGNAL), ssize_t(sent.size()));
  }
  ~HeldConnection() { ::close(socket_); }
  HeldConnection(const HeldConnection &) = delete;
  HeldConnection &operator=(const HeldConnection &) = delete;

  // The server closed its side: the connection reads its end now.
  bool closed_by_server() const {
    pollfd entry{socket_, POLLIN, 0};
    char byte;
    return ::poll(&entry, 1, 0) == 1 && ::recv(socket_, &byte, 1, MSG_DONTWAIT) == 0;
  }

 private:
  int socket_;
};

TEST(ServeClients, SlowAndIdleConnectionsLeaveOtherRequestsAnswered) {
  ServedBoard served;
  const std::string unfinished = "GET /api/catalogue HTTP/1.1\r\nHost: " + served.host() + "\r\n";
  std::vector<std::unique_ptr<HeldConnection>> held;
  for (std::size_t i = 0; i < kIdleConnections; ++i)
    held.push_back(std::make_unique<HeldConnection>(served.port(), ""));
  for (std::size_t i = 0; i < kSlowConnections; ++i)
    held.push_back(std::make_unique<HeldConnection>(served.port(), unfinished));

  httplib::Client client = served.client();
  client.set_connection_timeout(0, kAnswerWithinUs);
  client.set_read_timeout(0, kAnswerWithinUs);
  client.set_write_timeout(0, kAnswerWithinUs);
  httplib::Result answer = client.Get("/api/events");
  ASSERT_TRUE(answer) << "no answer within 100 ms: " << httplib::to_string(answer.error());
  EXPECT_EQ(answer->status, kAnswered);

  std::size_t closed = 0;
  for (const auto &connection : held) closed += connection->closed_by_server();
  EXPECT_GE(closed, held.size() - kConnectionsOneClientMayHold);
}

}  // namespace
