#include "sim/firmware/smi_command_port.h"

#include <sstream>

#include "sim/base/hex.h"
#include "sim/firmware/acpi_table_image.h"
#include "sim/firmware/variable_handler.h"

namespace sim {

std::uint32_t SmiCommandPort::read(std::uint16_t, std::uint8_t) { return last_command_; }

void SmiCommandPort::write(std::uint16_t, std::uint32_t value, std::uint8_t) {
  last_command_ = static_cast<std::uint8_t>(value);
  if (last_command_ == kVariableSmi) {
    handle_variable_request(
        memory_.ram_bytes(kMailboxAddress, kMailboxSize).first<sizeof(MailboxVariableRequest)>(), nvram_,
        errors_, variable_answer_);
    return;
  }
  errors_.record((std::ostringstream() << "no handler for SMI " << Hex{last_command_}).str());
}

void SmiCommandPort::write_with_registers(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                          const SmiRegisters &registers) {
  const auto command = static_cast<std::uint8_t>(value);
  for (SmiService &service : services_) {
    if (service.handle(command, registers)) {
      // Set here because a command taken by a service never reaches write, which sets it
      // otherwise.
      last_command_ = command;
      return;
    }
  }
  write(port, value, size);
}

}  // namespace sim
