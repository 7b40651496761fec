// What the server asks of every request before it acts on it: that it was
// addressed to this server on the loopback address (so that a page on
// another site, or one whose name was made to point here, cannot drive it),
// and, for a write, that it carries the run's access token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tool::serve {

// The access token of one run: 32 random bytes as 64 hex digits.
std::string new_access_token();

class RequestChecks {
 public:
  RequestChecks(std::uint16_t port, std::string token);

  // The Host header names 127.0.0.1 or localhost with this server's port.
  bool is_own_host(std::string_view host) const;
  // No Origin header, or one that is this server's own origin.
  bool is_own_origin(std::optional<std::string_view> origin) const;
  // The Authorization header is "Bearer " and the token, compared in time
  // that does not depend on where the first difference is.
  bool carries_token(std::string_view authorization) const;

 private:
  std::string port_suffix_;
  std::string token_;
};

}  // namespace tool::serve
