#include "recorder/real_driver.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace recorder {
namespace {

template <typename Function>
void bind(void *library, const char *name, Function &function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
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
  // Local, so that its functions do not stand in for the recorder's own.
  void *library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "xelt recorder: cannot load the driver library %s: %s\n", name, dlerror());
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
  if (driver.get_port_val == &GetPortVal) {
    std::fprintf(stderr, "xelt recorder: %s is the recorder itself, not a driver\n", name);
    return RealDriver{};
  }
  return driver;
}

}  // namespace recorder
