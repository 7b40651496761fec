// The Super I/O chip's hardware monitor at index port 0x295 and data port
// 0x296: sixteen banks of 256 byte registers. Register 0x4E, the same in
// every bank, selects the bank in its bits 3..0 and keeps bits 7..4 as
// written. The hardware monitor answers whether or not the configuration
// space is in configuration mode. Each access to the ports is logged as a
// DeviceEvent, with the bank and register it reached.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "sim/base/board_mutex.h"
#include "sim/core/access_log.h"
#include "sim/core/ports.h"

namespace sim {

constexpr std::uint16_t kHwmIndexPort = 0x295;
constexpr std::uint16_t kHwmDataPort = 0x296;
constexpr std::uint8_t kHwmBankSelectRegister = 0x4E;
constexpr std::uint8_t kHwmBankMask = 0x0F;
constexpr std::size_t kHwmBankCount = 16;
// The banks that hold a fan's registers.
constexpr std::array<std::uint8_t, 3> kFanBanks{1, 2, 8};

class HardwareMonitor : public PortDevice {
 public:
  HardwareMonitor(BoardMutex &mutex, AccessLog &log);

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override;

  // The chip's side, for tests and scenarios. Register 0x4E of any bank
  // is the bank select.
  std::uint8_t reg(std::uint8_t bank, std::uint8_t reg) const;
  void set_reg(std::uint8_t bank, std::uint8_t reg, std::uint8_t value);
  std::uint8_t bank() const;
  // Called, under the board's lock, after software writes a register
  // other than the bank select through the data port.
  void on_write(std::function<void(std::uint8_t bank, std::uint8_t reg)> listener);

 private:
  std::uint8_t &cell(std::uint8_t bank, std::uint8_t reg);
  void report(bool write, std::uint16_t port, std::uint8_t byte);

  BoardMutex &mutex_;
  AccessLog &log_;
  std::array<std::array<std::uint8_t, 256>, kHwmBankCount> banks_{};
  std::uint8_t bank_select_;
  std::uint8_t index_ = 0;
  std::function<void(std::uint8_t, std::uint8_t)> write_listener_;
};

}  // namespace sim
