// The processor's model-specific registers: a file of 64-bit values, with a
// device in place of the plain value wherever a register has behaviour.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "sim/base/board_mutex.h"

namespace sim {

class MsrDevice {
 public:
  virtual ~MsrDevice() = default;
  virtual std::uint64_t read(std::uint32_t index) = 0;
  virtual void write(std::uint32_t index, std::uint64_t value) = 0;
};

class MsrFile {
 public:
  explicit MsrFile(BoardMutex &mutex) : mutex_(mutex) {}

  // Sets a plain register's value; throws std::logic_error where a device answers.
  void set(std::uint32_t index, std::uint64_t value);
  // Puts a device behind the register; it replaces any plain value.
  void attach(std::uint32_t index, std::shared_ptr<MsrDevice> device);

  // The register's value; none for a register the board does not have.
  std::optional<std::uint64_t> read(std::uint32_t index);
  // A write to a register the board does not have creates it.
  void write(std::uint32_t index, std::uint64_t value);
  // Whether a device answers for the register.
  bool has_device(std::uint32_t index) const;
  // Every plain register with its value, the ones a device answers for aside.
  std::map<std::uint32_t, std::uint64_t> plain_registers() const;

 private:
  BoardMutex &mutex_;
  std::map<std::uint32_t, std::uint64_t> values_;
  std::map<std::uint32_t, std::shared_ptr<MsrDevice>> devices_;
};

}  // namespace sim
