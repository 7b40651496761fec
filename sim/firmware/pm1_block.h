// The chipset's PM1 event block at the PM base: PM1 status (two bytes,
// write 1 to clear) then PM1 enable (two bytes), so a dword read gives
// status in bits 15..0 and enable in bits 31..16. Beside it, at PM base +
// 0x30, the register whose bit 7 signals a global-lock release to the
// firmware; the bit reads back as 0 and every write that sets it counts.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/core/ports.h"

namespace sim {

constexpr std::uint16_t kPm1BlockLength = 4;
constexpr std::uint16_t kReleaseSignalOffset = 0x30;
constexpr std::uint8_t kReleaseSignal = 0x80;
constexpr std::uint16_t kGlobalStatus = 0x20;  // GBL_STS in PM1 status, GBL_EN in PM1 enable

// The register an access of `size` bytes at `offset` from the block's base
// reaches, by name: a dword at the base reads status and enable together.
std::string pm1_register_name(std::uint16_t offset, std::uint8_t size);

class Pm1Block : public PortDevice {
 public:
  explicit Pm1Block(std::uint16_t base);

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override;

  // The firmware's side: raising status bits and looking at the block.
  void raise_status(std::uint16_t bits);
  std::uint16_t status() const;
  std::uint16_t enable() const;
  // How many release signals the firmware has seen.
  unsigned release_signals() const { return release_signals_; }

 private:
  std::uint16_t base_;
  std::array<std::uint8_t, kPm1BlockLength> registers_{};
  unsigned release_signals_ = 0;
};

}  // namespace sim
