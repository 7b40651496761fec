#include "recorder/real_driver.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "recorder/platform.h"

namespace recorder {
namespace {

template <typename Function>
void bind(void *library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(library_function(library, name));
  if (function == nullptr) std::fprintf(stderr, "xelt recorder: the driver library has no %s\n", name);
}

}  // namespace

RealDriver load_real_driver(const char *variable) {
  RealDriver driver;
  const char *name = std::getenv(variable);
  if (name == nullptr || *name == '\0') {
    std::fprintf(stderr, "xelt recorder: %s is not set; there is no driver to forward the calls to\n",
                 variable);
    return driver;
  }
  std::string error;
  void *library = load_library(name, error);
  if (library == nullptr) {
    std::fprintf(stderr, "xelt recorder: cannot load the driver library %s: %s\n", name, error.c_str());
    return driver;
  }
  bind(library, "GetPortVal", driver.get_port_val);
  bind(library, "SetPortVal", driver.set_port_val);
  bind(library, "SetPortValReg", driver.set_port_val_reg);
  bind(library, "Xelt_ReadMSR", driver.read_msr);
  bind(library, "Xelt_WriteMSR", driver.write_msr);
  bind(library, "Xelt_ReadCPUID", driver.read_cpuid);
  bind(library, "MapPhysToLin", driver.map_phys_to_lin);
  bind(library, "UnmapPhysicalMemory", driver.unmap_physical_memory);
  bind(library, "AllocatePhysMemory", driver.allocate_phys_memory);
  bind(library, "FreePhysMemory", driver.free_phys_memory);
  bind(library, "SEG32_CALLBACK", driver.seg32_callback);
  if (driver.get_port_val != nullptr &&
      in_this_library(reinterpret_cast<const void *>(driver.get_port_val))) {
    std::fprintf(stderr, "xelt recorder: %s is the recorder itself, not a driver\n", name);
    return RealDriver{};
  }
  return driver;
}

}  // namespace recorder
