// The real driver library behind the recorder, loaded from the name or path
// in XELT_RECORD_DRIVER, and its functions. A function the library lacks
// (or a library that cannot be loaded, reported once on standard error)
// leaves its pointer null, and the recorder answers that call as a failed
// one.
#pragma once

#include "contract/driver.h"

namespace recorder {

struct RealDriver {
  decltype(&GetPortVal) get_port_val = nullptr;
  decltype(&SetPortVal) set_port_val = nullptr;
  decltype(&SetPortValReg) set_port_val_reg = nullptr;
  decltype(&Xelt_ReadMSR) read_msr = nullptr;
  decltype(&Xelt_WriteMSR) write_msr = nullptr;
  decltype(&Xelt_ReadCPUID) read_cpuid = nullptr;
  decltype(&MapPhysToLin) map_phys_to_lin = nullptr;
  decltype(&UnmapPhysicalMemory) unmap_physical_memory = nullptr;
  decltype(&AllocatePhysMemory) allocate_phys_memory = nullptr;
  decltype(&FreePhysMemory) free_phys_memory = nullptr;
  decltype(&SEG32_CALLBACK) seg32_callback = nullptr;
};

// The library named by the variable, or none when it is unset or fails.
RealDriver load_real_driver(const char *variable);

}  // namespace recorder
