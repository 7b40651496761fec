// A tavrin serve process on a board directory of the test's own, started
// before the test and stopped with Ctrl-C after it, and a client that
// addresses it as the page does.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

class ServedBoard {
 public:
  ServedBoard();
  ~ServedBoard();
  ServedBoard(const ServedBoard &) = delete;
  ServedBoard &operator=(const ServedBoard &) = delete;

  int port() const { return port_; }
  const std::string &token() const { return token_; }
  const std::filesystem::path &board() const { return board_; }
  // "127.0.0.1:PORT", as the page's requests name it in Host.
  std::string host() const;
  // A client whose requests carry no token.
  httplib::Client client() const;
  // The headers of a write from the page: the token and the JSON type.
  httplib::Headers page_headers() const;
  // The status code of the answer to a POST with the token whose headers
  // announce a body of `length` bytes, none of which is sent.
  std::string status_of_announced_body(const std::string &path, const std::string &length) const;
  // The same for a chunked POST with the token whose first chunk, of `size`
  // bytes, is sent and whose body is never ended.
  std::string status_of_unfinished_chunked_body(const std::string &path, std::size_t size) const;

 private:
  // The status code of the answer to the request's bytes, sent as they stand.
  std::string status_of_raw_request(const std::string &request) const;

  std::filesystem::path board_;
  pid_t server_ = -1;
  int port_ = 0;
  std::string token_;
};
