// The two values of the FADT that the ACPI global lock works with, from a
// copy of the table that the firmware-table service gives; each is kept once
// it has been read.
#pragma once

#include <cstdint>

// The PM1a event port, or 0 when the FADT cannot be fetched.
std::uint16_t GetPm1EventPort();
// The FACS address from the FADT, or 0 when the FADT cannot be fetched.
std::uint32_t GetFacsAddress();
