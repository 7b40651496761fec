#include "tools/flash/flash_status.h"

#include <cstdio>
#include <iostream>
#include <string_view>

#include "tools/cli/command_line.h"

namespace tavrin_flash {
namespace {

constexpr std::uint32_t kCallerRefused = 0x80000022;
constexpr std::size_t kStatusDigits = sizeof "0x12345678";

struct StatusCause {
  std::uint32_t status;
  std::string_view message;  // tells two causes of one code apart; empty for any
  std::string_view cause;
};

constexpr StatusCause kCauses[] = {
    {0x80000001, "", "the running firmware's project code is not this board's"},
    {0x80000002, "", "the running firmware's model is not this board's"},
    {0x80000004, "", "the running firmware's brand is not this board's"},
    {0x80000005, "", "the running firmware marks the update as outdated"},
    {0x80000009, "", "a partial update needs the firmware volumes in place"},
    {0x80000010, "", "the running firmware has no board identification record"},
    {0x80000020, "", "flash access could not be opened"},
    {0x80000021, "", "the read-back buffer is smaller than the flash"},
    {0x80000030, "", "the firmware refused a flash erase or write"},
    {kStatusUpdateFlagNotSet, "", "the flash was written, but the firmware's update flag could not be set"},
    {kCallerRefused, "", "the caller identifier is not accepted"},
    {0x80001000, "", "not a capsule of the expected kind"},
    {0x80001001, "", "wrong capsule size, or the firmware refused a part of the capsule"},
    {0x80001002, "Security verification failed.", "the firmware refused the flash method"},
    {0x80001002, "", "the firmware's flash policy reports no capsule service"},
    {0x80001004, "", "the firmware has a capsule service, whose security policy refuses a backup"},
};

std::string_view cause_of(std::uint32_t status, const std::string &message) {
  for (const StatusCause &entry : kCauses) {
    if (entry.status == status && (entry.message.empty() || entry.message == message)) return entry.cause;
  }
  return "unknown status";
}

}  // namespace

std::string failure_text(std::uint32_t status, const std::string &message) {
  char code[kStatusDigits];
  std::snprintf(code, sizeof code, "0x%08X", status);
  std::string text = std::string(code) + " " + std::string(cause_of(status, message));
  // A refused caller leaves the message of an earlier call.
  if (status != kCallerRefused && !message.empty()) text += " (" + message + ")";
  return text;
}

int library_failure(std::string_view command, std::uint32_t status, const std::string &message) {
  std::cerr << "tavrin-flash " << command << ": " << failure_text(status, message) << '\n';
  return cli::kExitFailure;
}

}  // namespace tavrin_flash
