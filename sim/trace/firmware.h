// The trace of the firmware's SMIs: the service a command value reaches
// and the request it carried, read from the record the registers (or the
// variable handler's mailbox) point at, as it stood when the SMI was raised.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/core/access_log.h"
#include "sim/trace/event.h"

namespace sim {

// The RAM bytes at a physical range, or none when they are not RAM.
using RamReader =
    std::function<std::optional<std::vector<std::uint8_t>>(std::uint64_t physical, std::size_t size)>;

// A register-loaded SMI: the flash, capsule and variable services.
TraceEvent describe_smi(const SmiWrite &access, const RamReader &ram);
// A plain write of a command value to the SMI command port: the variable handler.
TraceEvent describe_smi_command(std::uint8_t command, const RamReader &ram);

}  // namespace sim
