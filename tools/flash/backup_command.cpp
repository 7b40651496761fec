// backup: the running firmware read back into a file.
#include <iostream>

#include "tools/cli/command_line.h"
#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"
#include "tools/flash/files.h"
#include "tools/flash/flash_library.h"
#include "tools/flash/flash_status.h"

namespace tavrin_flash {
namespace {

int back_up(const Invocation &invocation) {
  const FlashLibrary library;
  std::vector<std::uint8_t> image(kRomImageSize);
  std::uint32_t size = kRomImageSize;
  const std::uint32_t status = library.get_image(image.data(), &size);
  if (status != kStatusSuccess) return library_failure("backup", status, library.message());
  image.resize(size);
  write_output_file(invocation.output, image);
  // The image may be on standard output; what happened goes beside it.
  (invocation.output == cli::kStandardOutput ? std::cerr : std::cout) << library.message() << '\n';
  return cli::kExitSuccess;
}

}  // namespace

const Command kBackupCommand{{"backup", "read the running firmware back into a file",
                              "Usage: tavrin-flash backup [OPTIONS] OUT\n"
                              "Read the running firmware's 16 MB image back into OUT (- for standard\n"
                              "output). The board directory is only read.\n"
                              "\n"
                              "A board whose firmware has a capsule service refuses a backup: its\n"
                              "security policy allows no read-back (status 0x80001004). The virtual\n"
                              "board has one unless --no-capsule-service is given.\n",
                              "Exit status: 0 when the image was written, 1 when the board refused the\n"
                              "read-back or OUT cannot be written, 2 for a wrong command line.\n"},
                             "",
                             "OUT",
                             false,
                             true,
                             back_up};

}  // namespace tavrin_flash
