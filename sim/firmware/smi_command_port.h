// The software-SMI command port: a byte written there runs the firmware's
// handler for that command value. A value without a handler is recorded as
// a firmware error. A read gives the last command written.
#pragma once

#include <cstdint>

#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/flash_services.h"
#include "sim/firmware/nvram.h"
#include "sim/memory.h"
#include "sim/ports.h"
#include "sim/scenario.h"

namespace sim {

class SmiCommandPort : public PortDevice {
 public:
  SmiCommandPort(Memory &memory, Nvram &nvram, FirmwareErrors &errors, VariableAnswer variable_answer,
                 FlashServices &flash_services)
      : memory_(memory),
        nvram_(nvram),
        errors_(errors),
        variable_answer_(variable_answer),
        flash_services_(flash_services) {}

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override;
  // The flashing services read their request records through the registers.
  void write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                            const SmiRegisters &registers) override;

 private:
  Memory &memory_;
  Nvram &nvram_;
  FirmwareErrors &errors_;
  VariableAnswer variable_answer_;
  FlashServices &flash_services_;
  std::uint8_t last_command_ = 0;
};

}  // namespace sim
