// backup: the running firmware read back into a file.
#include <iostream>

#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"
#include "tools/flash/flash_library.h"

namespace tavrin_flash {
namespace {

// size goes in as the buffer's capacity and is read again after the call to set the image's final
// length. A nonzero status returns before write_binary_file, so a failed read-back leaves an
// existing OUT file untouched.
int back_up(const Invocation &invocation) {
  const FlashLibrary library;
  std::vector<std::uint8_t> image(kRomImageSize);
  std::uint32_t size = kRomImageSize;
  const std::uint32_t status = library.get_image(image.data(), &size);
  if (status != 0) return library_failure("backup", status, library.message());
  image.resize(size);
  // operands[0] exists because main compares the operand count with the 1 declared in
  // kBackupCommand.
  write_binary_file(invocation.operands[0], image);
  std::cout << library.message() << '\n';
  return kExitSuccess;
}

}  // namespace

const Command kBackupCommand{"backup", "OUT", 1, false, "read the running firmware back into a file",
                             back_up};

}  // namespace tavrin_flash
