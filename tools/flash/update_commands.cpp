// check and update: the calling order the library expects, a check and then
// an update of the same capsule, caller and flags.
#include <iostream>

#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"
#include "tools/flash/flash_library.h"
#include "tools/flash/progress_bar.h"

namespace tavrin_flash {
namespace {

std::vector<std::uint8_t> read_capsule(const std::string &file) {
  std::vector<std::uint8_t> capsule = read_binary_file(file);
  // The library reads a whole capsule image; a short file is padded so it
  // can say what is wrong with it.
  if (capsule.size() < kCapsuleImageSize) capsule.resize(kCapsuleImageSize, 0);
  return capsule;
}

int check_capsule(const Invocation &invocation) {
  const FlashLibrary library;
  std::vector<std::uint8_t> capsule = read_capsule(invocation.operands[0]);
  library.caller_id() = invocation.caller_id;
  const std::uint32_t status = library.check(capsule.data(), 0, invocation.flags);
  if (status != 0) return library_failure("check", status, library.message());
  std::cout << library.message() << "\n" << library.block_count() << " blocks to write\n";
  return kExitSuccess;
}

int update_firmware(const Invocation &invocation) {
  const FlashLibrary library;
  std::vector<std::uint8_t> capsule = read_capsule(invocation.operands[0]);
  library.caller_id() = invocation.caller_id;
  std::uint32_t status = library.check(capsule.data(), 0, invocation.flags);
  if (status != 0) return library_failure("update", status, library.message());
  ProgressBar bar(std::cerr, library.block_count(), library.block_count());
  status = library.update(capsule.data(), bar.callback(), invocation.flags);
  bar.finish();
  if (status != 0) return library_failure("update", status, library.message());
  std::cout << library.message() << '\n';
  return kExitSuccess;
}

}  // namespace

const Command kCheckCommand{"check", "FILE", 1, true, "validate a capsule against the board", check_capsule};
const Command kUpdateCommand{
    "update", "FILE", 1, true, "check a capsule, then flash it with a progress bar", update_firmware};

}  // namespace tavrin_flash
