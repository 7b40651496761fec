/*
 * Formats ids and looks statuses up by their whole value, which is why success with the default
 * bit needs a row of its own.
 */
#include "host/item_text.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>

namespace host {

namespace {

constexpr std::array<std::pair<std::int32_t, std::string_view>, 6> kStatusNames{{
    {STS_SUCCESS, "success"},
    {STS_SUCCESS | STS_DEFAULT, "success, default value"},
    {STS_NOT_SUPPORT, "not supported"},
    {STS_NOT_IMPLEMENTED, "not implemented"},
    {STS_BUFFER_TOO_SMALL, "buffer too small"},
    {STS_NOT_SET, "no answer (lock busy)"},
}};

}  // namespace

std::string id_text(ITEM_ID id) {
  // The literal's size counts its terminator, giving nine chars; id 0x1A2B becomes 00001A2B.
  std::array<char, sizeof "FFFFFFFF"> digits{};
  std::snprintf(digits.data(), digits.size(), "%08X", static_cast<unsigned>(id));
  return digits.data();
}

std::string status_text(std::int32_t status) {
  for (const auto &[code, name] : kStatusNames) {
    if (code == status) return std::string(name);
  }
  return "status " + std::to_string(status);
}

// Masks the default bit out first, so both success values pass.
bool is_success(std::int32_t status) { return (status & ~STS_DEFAULT) == STS_SUCCESS; }

}  // namespace host
