// The fixture of the board's tests: every test starts on a fresh default
// board, and devices that record what reached them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "contract/driver.h"
#include "sim/board/board.h"

namespace sim_test {

// The board's core alone, without its devices and its firmware,
// so that every port and byte of memory is the test's own.
class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset_board(sim::Scenario{.firmware = false}); }
  static sim::Board &board() { return sim::board(); }
};

// The board as shipped, firmware and all, or a variation of it.
class FirmwareBoardTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset_board(); }
  static sim::Board &board() { return sim::board(); }
};

struct PortCall {
  std::uint16_t port = 0;
  std::uint32_t value = 0;
  std::uint8_t size = 0;
  std::optional<sim::SmiRegisters> registers;
  bool operator==(const PortCall &) const = default;
};

// Answers every read with `answer` and keeps every write.
class RecordingPortDevice : public sim::PortDevice {
 public:
  explicit RecordingPortDevice(std::uint32_t answer) : answer_(answer) {}

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override {
    reads.push_back({port, 0, size, std::nullopt});
    return answer_;
  }
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override {
    writes.push_back({port, value, size, std::nullopt});
  }

  std::vector<PortCall> reads;
  std::vector<PortCall> writes;

 private:
  std::uint32_t answer_;
};

// A port device that also looks at the registers of a register-loaded write.
class SmiPortDevice : public RecordingPortDevice {
 public:
  SmiPortDevice() : RecordingPortDevice(0) {}

  void write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                            const sim::SmiRegisters &registers) override {
    writes.push_back({port, value, size, registers});
  }
};

struct MmioWrite {
  std::uint64_t offset = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const MmioWrite &) const = default;
};

// Device memory whose byte at offset i starts as i ^ 0x5A; keeps every
// read and write it gets.
class PatternMmioDevice : public sim::MmioDevice {
 public:
  explicit PatternMmioDevice(std::size_t size) : contents(size) {
    for (std::size_t i = 0; i < size; ++i) contents[i] = static_cast<std::uint8_t>(i ^ 0x5A);
  }

  void read(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    reads.emplace_back(offset, bytes.size());
    std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
  }
  void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    writes.push_back({offset, {bytes.begin(), bytes.end()}});
    std::copy(bytes.begin(), bytes.end(), contents.begin() + static_cast<std::ptrdiff_t>(offset));
  }

  std::vector<std::uint8_t> contents;
  std::vector<std::pair<std::uint64_t, std::size_t>> reads;  // offset and length
  std::vector<MmioWrite> writes;
};

// One access of 1, 2 or 4 bytes at a physical address through a mapping
// of its own, as a library makes it; a mapping that fails fails the test.
inline std::uint32_t read_physical(std::uint64_t address, std::uint8_t width) {
  XELT_HANDLE handle = nullptr;
  void *bytes = MapPhysToLin(address, width, &handle);
  std::uint32_t value = 0;
  EXPECT_NE(bytes, nullptr) << std::hex << address;
  if (!bytes) return value;
  std::memcpy(&value, bytes, width);
  UnmapPhysicalMemory(handle, bytes);
  return value;
}

inline void write_physical(std::uint64_t address, std::uint8_t width, std::uint32_t value) {
  XELT_HANDLE handle = nullptr;
  void *bytes = MapPhysToLin(address, width, &handle);
  EXPECT_NE(bytes, nullptr) << std::hex << address;
  if (!bytes) return;
  std::memcpy(bytes, &value, width);
  UnmapPhysicalMemory(handle, bytes);
}

}  // namespace sim_test
