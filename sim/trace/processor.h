// The trace of the processor: MSR accesses with the register's name, the
// overclocking mailbox's commands and completions decoded, and CPUID.
#pragma once

#include <cstdint>

#include "sim/core/access_log.h"
#include "sim/trace/event.h"

namespace sim {

TraceEvent describe_msr_read(const MsrRead &access);
TraceEvent describe_msr_write(const MsrWrite &access);
TraceEvent describe_cpuid(const CpuidRead &access);

}  // namespace sim
