/*
 * Makes the run's token and compares request headers with the server's own addresses and that
 * token. The checks only answer yes or no; refusing the request is left to the caller.
 */
#include "tools/serve/request_checks.h"

#include <sys/random.h>

#include <array>
#include <cstdio>
#include <system_error>
#include <utility>

namespace tool::serve {

namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::string_view kOwnHosts[] = {"127.0.0.1", "localhost"};
constexpr std::string_view kOwnScheme = "http://";
constexpr std::string_view kBearer = "Bearer ";

}  // namespace

std::string new_access_token() {
  std::array<unsigned char, kTokenBytes> bytes{};
  if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    throw std::system_error(errno, std::generic_category(), "cannot make an access token");
  }
  std::string token;
  for (unsigned char byte : bytes) {
    std::array<char, sizeof "ff"> hex{};
    // Padding to two digits keeps the length fixed: byte 10 gives "0a", and 32 bytes give 64
    // characters.
    std::snprintf(hex.data(), hex.size(), "%02x", static_cast<unsigned>(byte));
    token += hex.data();
  }
  return token;
}

RequestChecks::RequestChecks(std::uint16_t port, std::string token)
    : port_suffix_(":" + std::to_string(port)), token_(std::move(token)) {}

bool RequestChecks::is_own_host(std::string_view host) const {
  for (std::string_view own : kOwnHosts) {
    // The exact length leaves no room between name and port: for port 8080, "localhost:8080" has 9
    // + 5 characters and matches, while "localhost.example:8080" has the right start and end but
    // is too long.
    if (host.size() == own.size() + port_suffix_.size() && host.starts_with(own) &&
        host.ends_with(port_suffix_))
      return true;
  }
  return false;
}

bool RequestChecks::is_own_origin(std::optional<std::string_view> origin) const {
  if (!origin) return true;
  // An Origin of "null" lacks the scheme and is refused.
  return origin->starts_with(kOwnScheme) && is_own_host(origin->substr(kOwnScheme.size()));
}

bool RequestChecks::carries_token(std::string_view authorization) const {
  if (!authorization.starts_with(kBearer)) return false;
  std::string_view given = authorization.substr(kBearer.size());
  if (given.size() != token_.size()) return false;
  unsigned char difference = 0;
  // Differences are gathered over the whole token without leaving early: '3' against '1' sets bit
  // 0x02, and no later character can clear it.
  for (std::size_t i = 0; i < token_.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ token_[i]);
  return difference == 0;
}

}  // namespace tool::serve
