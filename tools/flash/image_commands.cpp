// make-capsule and make-image: files to experiment with.
#include <iostream>

#include "sim/firmware/firmware_image.h"
#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"

namespace tavrin_flash {
namespace {

int make_capsule_file(const Invocation &invocation) {
  const std::vector<std::uint8_t> rom = read_binary_file(invocation.operands[0]);
  // make_capsule would throw on such a size too; testing first lets the message name the file, and
  // OUT is not created.
  if (rom.size() != kRomImageSize) {
    std::cerr << "tavrin-flash make-capsule: " << invocation.operands[0] << " is not a 16 MB ROM image\n";
    return kExitFailure;
  }
  // Writes 0x1001000 bytes: the 0x1000-byte header and the 0x1000000-byte ROM.
  write_binary_file(invocation.operands[1], make_capsule(rom));
  return kExitSuccess;
}

int make_image_file(const Invocation &invocation) {
  write_binary_file(invocation.operands[0], sim::reference_firmware_image());
  return kExitSuccess;
}

}  // namespace

// command.h declares these objects extern, which gives the const definitions external linkage so
// that main.cpp can take their addresses.
const Command kMakeCapsuleCommand{
    "make-capsule", "ROM OUT", 2, false, "wrap a 16 MB ROM image in the capsule format", make_capsule_file};
const Command kMakeImageCommand{"make-image",   "OUT", 1, false, "write the board's reference firmware image",
                                make_image_file};

}  // namespace tavrin_flash
