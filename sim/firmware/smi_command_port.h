// The software-SMI command port: a byte written there runs the firmware's
// handler for that command value. A register-loaded write goes to the first
// of the SMI services that takes its command; the variable handler (0x90)
// reads its request from the mailbox. A value nobody handles is recorded
// as a firmware error. A read gives the last command written.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "sim/core/memory.h"
#include "sim/core/ports.h"
#include "sim/firmware/firmware_errors.h"
#include "sim/firmware/firmware_settings.h"
#include "sim/firmware/nvram.h"
#include "sim/firmware/smi_service.h"

namespace sim {

// The services in the order the port offers them a command.
using SmiServices = std::vector<std::reference_wrapper<SmiService>>;

class SmiCommandPort : public PortDevice {
 public:
  SmiCommandPort(Memory &memory, Nvram &nvram, FirmwareErrors &errors, VariableAnswer variable_answer,
                 SmiServices services)
      : memory_(memory),
        nvram_(nvram),
        errors_(errors),
        variable_answer_(variable_answer),
        services_(std::move(services)) {}

  std::uint32_t read(std::uint16_t port, std::uint8_t size) override;
  void write(std::uint16_t port, std::uint32_t value, std::uint8_t size) override;
  // The SMI services read their request records through the registers.
  void write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                            const SmiRegisters &registers) override;

 private:
  Memory &memory_;
  Nvram &nvram_;
  FirmwareErrors &errors_;
  VariableAnswer variable_answer_;
  SmiServices services_;
  std::uint8_t last_command_ = 0;
};

}  // namespace sim
