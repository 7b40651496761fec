// The page's server with any bytes a client may send on one connection:
// the server's request handling (its routes, the checks before them, and
// the board service behind them) reads the requests from the input in
// process, with Tavrin32 loaded on a guarded board as shipped, and answers
// each of them with an HTTP response. Each input starts from that
// library's state on a board as fresh (built again when the last input
// reached it), and a write saved by a request goes to a board directory of
// the target's own, where only a request with the run's token may write.
//
// Input: the bytes of the connection, requests one after another. The
// server's token is kToken and its port kPort, so that seeds and the
// dictionary can carry them.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"
#include "sim/state/board_directory.h"
#include "sim/state/fault_record.h"
#include "sim/state/running_state_file.h"
#include "tests/fuzz/library_snapshot.h"
#include "tests/fuzz/scratch_directory.h"
#include "tests/fuzz/server_request.h"
#include "tools/serve/api_routes.h"
#include "tools/serve/board_service.h"

namespace {

const sim::Scenario kBoard{.guarded_mappings = true};
// The requests a connection may make, as the server's keep-alive count.
constexpr std::size_t kRequestsPerConnection = 16;
constexpr std::string_view kStatusLine = "HTTP/1.1 ";

// The connection: the input's bytes to read, the answers written.
class InputConnection : public httplib::Stream {
 public:
  explicit InputConnection(std::string_view bytes) : rest_(bytes) {}

  bool is_readable() const override { return !rest_.empty(); }
  bool is_writable() const override { return true; }
  ssize_t read(char *ptr, size_t size) override {
    const std::size_t taken = std::min(size, rest_.size());
    rest_.copy(ptr, taken);
    rest_.remove_prefix(taken);
    return static_cast<ssize_t>(taken);
  }
  ssize_t write(const char *ptr, size_t size) override {
    answers_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string &ip, int &port) const override {
    ip = "127.0.0.1";
    port = fuzz::kClientPort;
  }
  void get_local_ip_and_port(std::string &ip, int &port) const override {
    ip = "127.0.0.1";
    port = fuzz::kPort;
  }
  socket_t socket() const override { return INVALID_SOCKET; }

  const std::string &answers() const { return answers_; }

 private:
  std::string_view rest_;
  std::string answers_;
};

// The server with its routes, serving one connection at a time on the
// calling thread.
class RequestHandler : public httplib::Server {
 public:
  RequestHandler(tool::serve::BoardService &service) {
    tool::serve::add_routes(*this, service,
                            tool::serve::RequestChecks(fuzz::kPort, std::string(fuzz::kToken)));
  }

  void serve(InputConnection &connection) {
    for (std::size_t left = kRequestsPerConnection; left > 0; --left) {
      bool closed = false;
      if (!process_request(connection, left == 1, closed, nullptr) || closed) return;
    }
  }
};

struct Harness {
  Harness() {
    reset_board();
    std::filesystem::create_directories(board);
  }
  ~Harness() { std::filesystem::remove_all(board); }

  // A fresh board, unless no request of the last input reached the board:
  // most inputs are refused before any route runs, and building the board
  // is most of what a request that is answered at once costs.
  void fresh_board() {
    if (sim::board().log().entries().size() != accesses_at_reset) reset_board();
  }
  void reset_board() { accesses_at_reset = sim::reset_board(kBoard).log().entries().size(); }

  // Whether a request saved the board since the last call; the directory
  // holds no saved file afterwards.
  bool take_saved_files() const {
    bool saved = false;
    for (std::string_view name : {sim::kStateFileName, sim::kRunningStateFileName, sim::kFaultRecordFileName})
      saved = std::filesystem::remove(board / name) || saved;
    return saved;
  }

  std::size_t accesses_at_reset = 0;
  const std::filesystem::path board = fuzz::scratch_path("server-request-fuzz");
  host::ItemLibrary library{TAVRIN32_PATH};
  fuzz::LibrarySnapshot snapshot{"libTavrin32.so"};
  tool::serve::BoardService service{host::Catalogue::instance(), board};
  RequestHandler handler{service};
};

[[noreturn]] void fault(const char *what, const std::string &bytes) {
  std::fprintf(stderr, "%s: %.200s\n", what, bytes.c_str());
  std::abort();
}

Harness &harness() {
  static Harness instance;
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Harness &h = harness();
  h.fresh_board();
  h.snapshot.restore();
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  InputConnection connection(input);
  h.handler.serve(connection);
  // Whatever the client sent, what the server wrote back is answers, and
  // only a request with the run's token wrote the board.
  if (!connection.answers().empty() && !connection.answers().starts_with(kStatusLine))
    fault("the server wrote something other than an answer", connection.answers());
  if (h.take_saved_files() && input.find(fuzz::kToken) == std::string_view::npos)
    fault("a request without the run's token saved the board", std::string(input));
  return 0;
}
