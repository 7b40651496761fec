// tavrin serve: the loaded catalogue behind a small web page and its JSON
// API, on the loopback address, while the board's clock runs with real time.
#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/board/board_session.h"
#include "tools/board/watch_loop.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/command.h"
#include "tools/options/board_command_options.h"
#include "tools/options/library_option.h"
#include "tools/serve/api_routes.h"
#include "tools/serve/guarded_server.h"
#include "tools/serve/request_checks.h"
#include "tools/text/whole_number.h"

namespace tool {

namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin serve [--port N] [--board DIR] [--library PATH]\n"
    "Load the item library on the virtual board and serve a page with its\n"
    "catalogue, settings, per-core ratios, sensor plots, events and firmware on\n"
    "http://127.0.0.1:PORT/, with the JSON API under /api/ that the page uses.\n"
    "The board's clock runs with real time while serving; Ctrl-C stops the\n"
    "server and saves the board.\n"
    "\n"
    "The first line printed is the page's address with a token for this run\n"
    "after '#token=': every write through the API must carry it in the header\n"
    "'Authorization: Bearer TOKEN'. Only requests addressed to 127.0.0.1:PORT or\n"
    "localhost:PORT are answered.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 when stopped by Ctrl-C, 1 when the board, the item library\n"
    "or the port cannot be had, 2 for a wrong command line.\n";

constexpr const char *kPortOption = "--port";
constexpr const char *kLoopback = "127.0.0.1";
constexpr std::chrono::milliseconds kTickInterval{1000};
constexpr std::chrono::milliseconds kListenerStartPoll{1};

std::uint16_t parse_port(const std::string &text) {
  if (text.empty()) return 0;
  std::optional<std::uint16_t> port = whole_number<std::uint16_t>(text, kDecimalBase);
  if (!port) throw UsageError("invalid port '" + text + "': give a number from 0 to 65535");
  return *port;
}

std::uint16_t bind_loopback(serve::GuardedServer &server, std::uint16_t port) {
  // Without the library's default SO_REUSEPORT, a port that another server
  // listens on is refused rather than shared with it.
  server.set_socket_options([](socket_t socket) {
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  });
  if (port == 0) {
    int bound = server.bind_to_any_port(kLoopback);
    if (bound > 0) return static_cast<std::uint16_t>(bound);
  } else if (server.bind_to_port(kLoopback, port)) {
    return port;
  }
  throw std::runtime_error("cannot listen on " + std::string(kLoopback) + ":" + std::to_string(port));
}

int serve_board(const host::Catalogue &catalogue, const std::filesystem::path &board, std::uint16_t port,
                WatchLoop &loop) {
  serve::GuardedServer server;
  const std::uint16_t bound = bind_loopback(server, port);
  server.widen_backlog();
  const std::string token = serve::new_access_token();
  serve::BoardService service(catalogue, board);
  serve::add_routes(server, service, serve::RequestChecks(bound, token));

  std::thread listener([&server] { server.listen_after_bind(); });
  // A stop before the listener runs would be lost, and the listener would
  // then accept for ever: the loop starts once the server is accepting, which
  // a bound socket reaches at once.
  while (!server.is_running()) std::this_thread::sleep_for(kListenerStartPoll);
  // The address is printed once the first sample is taken, so a client that
  // starts with it finds the plots begun.
  loop.tick(kTickInterval, [&, announced = false]() mutable {
    service.tick();
    if (!announced) {
      std::cout << "http://" << kLoopback << ":" << bound << "/#token=" << token << std::endl;
      announced = true;
    }
    return true;
  });
  server.stop_serving();
  listener.join();
  return kExitSuccess;
}

struct Options {
  BoardCommandOptions common;
  std::string port;

  // Binds the members to the command's options and operands.
  explicit Options(CLI::App &command);
};

int run(const Options &options) {
  const std::uint16_t port = parse_port(options.port);
  WatchLoop loop;  // before the library and the server start their threads
  const std::filesystem::path board = cli::board_directory(options.common.board);
  return on_loaded_board(
      board, item_library_path(options.common.library),
      [&](const host::Catalogue &catalogue) { return serve_board(catalogue, board, port, loop); });
}

Options::Options(CLI::App &command) {
  command.add_option(kPortOption, port, "the port to listen on (default: a free one)");
  common.add_to(command);
}

}  // namespace

extern const Command kServeCommand{
    {"serve", "serve a live page of the board and its JSON API on loopback", kHelp, kExitHelp},
    define_command<Options, run>};

}  // namespace tool
