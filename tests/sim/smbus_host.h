// Polling software's side of the SMBus host controller, for the board's
// tests: its registers and bits, and whole transfers through the ports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "port_bytes.h"

namespace sim_test {

constexpr std::uint8_t kStatus = 0x00;
constexpr std::uint8_t kControl = 0x02;
constexpr std::uint8_t kCommand = 0x03;
constexpr std::uint8_t kAddress = 0x04;
constexpr std::uint8_t kData0 = 0x05;
constexpr std::uint8_t kData1 = 0x06;
constexpr std::uint8_t kBlockData = 0x07;

constexpr std::uint8_t kBusy = 0x01;
constexpr std::uint8_t kDone = 0x02;
constexpr std::uint8_t kDeviceError = 0x04;
constexpr std::uint8_t kBusError = 0x08;
constexpr std::uint8_t kInUse = 0x40;
constexpr std::uint8_t kByteDone = 0x80;
constexpr std::uint8_t kClearAllButInUse = 0xBF;
constexpr std::uint8_t kAnyEnd = 0x9E;

constexpr std::uint8_t kByte = 0x04;
constexpr std::uint8_t kByteData = 0x08;
constexpr std::uint8_t kWordData = 0x0C;
constexpr std::uint8_t kBlock = 0x14;
constexpr std::uint8_t kLastByte = 0x20;
constexpr std::uint8_t kStart = 0x40;

constexpr std::uint16_t kDelayPort = 0xED;
constexpr std::uint16_t kBlockStartPort = 0x406;
constexpr int kPolls = 0x6000;

constexpr std::uint8_t kRails = 0x10;

// The controller's registers as software reaches them.
class Host {
 public:
  explicit Host(std::uint16_t base) : base_(base) {}

  std::uint8_t in(std::uint8_t reg) const { return in_byte(base_ + reg); }
  void out(std::uint8_t reg, std::uint8_t value) const { out_byte(base_ + reg, value); }

  // True when the read found the semaphore free, and so took it.
  bool take_semaphore() const { return (in(kStatus)&kInUse) == 0; }
  void release() const { out(kStatus, kInUse); }

  // Clears old status, addresses the device and starts the transfer; for
  // a write, `data` goes to data 0 and data 1 (block: the count and the
  // first byte). Returns the status that ends the polling.
  std::uint8_t start(std::uint8_t address, bool read, std::uint8_t command, std::uint8_t protocol,
                     std::uint8_t data0 = 0, std::uint8_t data1 = 0) const {
    out(kStatus, kClearAllButInUse);
    out(kCommand, command);
    out(kAddress, static_cast<std::uint8_t>(address << 1 | (read ? 1 : 0)));
    if (!read) {
      out(kData0, data0);
      out(protocol == kBlock ? kBlockData : kData1, data1);
    }
    out(kControl, protocol);
    if (protocol == kBlock) out_byte(kBlockStartPort, 0x02);
    out(kControl, protocol | kStart);
    return poll();
  }

  std::uint8_t poll() const {
    std::uint8_t status = 0;
    for (int i = 0; i < kPolls; ++i) {
      in_byte(kDelayPort);
      status = in(kStatus);
      if (status & kAnyEnd) break;
    }
    return status;
  }

  // One whole byte-data transfer; the status at its end.
  std::uint8_t byte_transfer(std::uint8_t address, bool read, std::uint8_t command,
                             std::uint8_t value = 0) const {
    EXPECT_TRUE(take_semaphore());
    const std::uint8_t status = start(address, read, command, kByteData, value);
    out(kStatus, kClearAllButInUse);
    release();
    return status;
  }

 private:
  std::uint16_t base_;
};

}  // namespace sim_test
