// The library's firmware requests behind entry points of their own, for
// tests that drive them with arguments the exported functions never pass.
// Loaded afresh by each test, like the library.
#include <cstdint>

#include "contract/abi.h"
#include "flash/flash_access.h"
#include "flash/flash_pass.h"
#include "flash/variable_service.h"

namespace {

constexpr unsigned char kProbeGuid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr std::uint32_t kProbeAttributes = 7;

// The pass the probe's flash requests run in, given when flash access opens.
flash::FlashPass g_pass;

}  // namespace

extern "C" {

TAVRIN_EXPORT std::uint32_t probe_flash_access_open(std::uint32_t mode, std::uint64_t callback) {
  g_pass = {mode, callback};
  return flash::flash_access_open();
}

TAVRIN_EXPORT void probe_flash_access_close() { flash::flash_access_close(); }

TAVRIN_EXPORT void probe_begin() { flash::flash_begin(g_pass); }
TAVRIN_EXPORT void probe_end() { flash::flash_end(g_pass); }

TAVRIN_EXPORT int probe_program_range(std::uint32_t offset, const unsigned char *source,
                                      std::uint32_t length) {
  return flash::flash_program_range(g_pass, offset, source, length, false);
}

// Opens the variable service when asked, sets the variable, closes it.
TAVRIN_EXPORT std::uint64_t probe_set_variable(bool open, const char16_t *name, std::uint32_t size,
                                               const void *data) {
  if (open && !flash::variable_service_open()) return 0;
  const std::uint64_t status = flash::set_firmware_variable(name, kProbeGuid, kProbeAttributes, size, data);
  flash::variable_service_close();
  return status;
}
}
