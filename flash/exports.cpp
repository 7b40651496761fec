// The exported data with its initial values, and the four functions.
#include "flash/exports.h"

#include "flash/caller_class.h"
#include "flash/flash_access.h"
#include "flash/flash_mode.h"
#include "flash/flash_sequence.h"
#include "flash/library_state.h"
#include "flash/messages.h"
#include "flash/status_codes.h"

extern "C" {
char KAFU_mb[20] = "VELLA-R550S-TX-M2";
char KAFU_customer[8] = "ZOVI";
char KAFU_major_version[4] = "14";
char KAFU_minor_version[4] = "02";
std::uint32_t KAFU_flash_size = flash::kFlashSize;
char KAFU_date[12] = "04/01/2022";
std::uint32_t KAFU_caller_id = 0xFFFFFFFF;
char KAFU_Model_String[20] = "VELLA R550S-TX M2";
std::uint32_t KAFU_systemflag = 6;
std::uint32_t KAFU_pmbase = 0x1800;
std::uint32_t KAFU_A_S5_Pkg = 7;
std::uint32_t KAFU_logo = 1;
std::uint32_t KAFU_product = 0;
std::uint32_t KAFU_boot_block_version = 0;
std::uint32_t KAFU_hardware_compatible_version = 0;
std::int32_t KAFU_block_count = 0;
char KAFU_message[kMessageCapacity] = "";

namespace {

// One pass of the flash sequence with the caller's mode word: a validation
// pass when it has kModeValidate, an update otherwise. The pass is kept for
// the read-backs that follow.
std::uint32_t run_pass(void *capsule, std::uint64_t callback, std::uint32_t mode) {
  const flash::FlashPass pass{KAFU_caller_id == 0 ? 0 : mode, callback};
  flash::state.last_pass = pass;
  if (const std::uint32_t status = flash::flash_access_open(); status != flash::kStatusSuccess) return status;
  const std::uint32_t status = flash::run_flash_sequence(pass, static_cast<unsigned char *>(capsule));
  flash::flash_access_close();
  return status;
}

}  // namespace

std::uint32_t KAFU_check_bios_image(void *capsule, std::uint64_t callback, std::uint32_t flags) {
  KAFU_block_count = 0;
  if (!flash::caller_accepted(KAFU_caller_id)) return flash::kStatusCallerRefused;
  const std::uint32_t status = run_pass(capsule, callback, flags | flash::kModeValidate);
  if (status == flash::kStatusSuccess) flash::set_message(flash::kMessageValidated);
  return status;
}

// An update is never a validation pass, whatever bits the caller passes.
std::uint32_t KAFU_update_bios_firmware(void *capsule, std::uint64_t callback, std::uint32_t flags) {
  return run_pass(capsule, callback, flags & ~flash::kModeValidate);
}

std::uint32_t KAFU_get_bios_image(void *buffer, std::uint32_t *size) {
  return flash::read_back(flash::state.last_pass, buffer, size);
}

std::uint32_t KAFU_check_bios_sw_version(void) { return flash::kSoftwareVersion; }
}
