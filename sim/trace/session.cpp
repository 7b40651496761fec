/*
 * Listens to a board's access log and writes the decoded events as text columns or JSON lines.
 * Attaching builds a decoder from the board's SMBus base and from two callbacks for RAM and the
 * global lock; from then on each logged access passes through the decoder to the stream.
 */
#include "sim/trace/session.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "sim/firmware/acpi_table_image.h"

namespace sim {
namespace {

constexpr std::size_t kDeviceColumn = 11;

}  // namespace

TraceSession::~TraceSession() {
  if (board_ != nullptr && board_ == &board()) board_->log().set_listener({});
  out_.flush();
}

void TraceSession::attach(Board &board) {
  // A board built without its devices and firmware has no SMBus controller
  // and no global lock to follow.
  const bool has_firmware = [&board] {
    try {
      board.firmware();
      return true;
    } catch (const std::logic_error &) {
      return false;
    }
  }();
  const std::uint16_t smbus_base = has_firmware ? board.devices().smbus().base() : kSmbusBaseAsShipped;
  // Gives the decoder a copy of the bytes, so that later writes to RAM do not change what it
  // holds. A range that is not RAM becomes an empty result instead of an exception inside the
  // listener.
  RamReader ram = [&board](std::uint64_t physical,
                           std::size_t size) -> std::optional<std::vector<std::uint8_t>> {
    try {
      const std::span<std::uint8_t> bytes = board.memory().ram_bytes(physical, size);
      return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    } catch (const std::out_of_range &) {
      return std::nullopt;
    }
  };
  LockWordReader lock_word = [&board, has_firmware]() -> std::optional<std::uint32_t> {
    if (!has_firmware) return std::nullopt;
    return board.firmware().global_lock().word();
  };
  // A new decoder for each attach, so nothing decoded earlier carries over.
  decoder_ = std::make_unique<TraceDecoder>(smbus_base, std::move(ram), std::move(lock_word));
  board_ = &board;
  board.log().set_listener([this](const Access &access) {
    for (const TraceEvent &event : decoder_->decode(access)) write(event);
  });
}

void TraceSession::write(const TraceEvent &event) {
  if (format_ == TraceFormat::kJson) {
    // A library's debug line need not be UTF-8; what is not becomes U+FFFD.
    out_ << nlohmann::ordered_json{{"device", event.device}, {"text", event.text}}.dump(
                -1, ' ', false, nlohmann::json::error_handler_t::replace)
         << '\n';
  } else {
    // Capping the length at 10 leaves at least one space: "sio" gets 8 and "oc-mailbox" gets 1.
    out_ << event.device << std::string(kDeviceColumn - std::min(event.device.size(), kDeviceColumn - 1), ' ')
         << event.text << '\n';
  }
}

}  // namespace sim
