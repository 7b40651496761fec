// make-capsule and make-image: files to experiment with.
#include "sim/firmware/firmware_image.h"
#include "tools/cli/command_line.h"
#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"
#include "tools/flash/files.h"

namespace tavrin_flash {
namespace {

int make_capsule_file(const Invocation &invocation) {
  write_output_file(invocation.output,
                    make_capsule(read_exact_file(invocation.input, kRomImageSize, "a ROM image")));
  return cli::kExitSuccess;
}

int make_image_file(const Invocation &invocation) {
  write_output_file(invocation.output, sim::reference_firmware_image());
  return cli::kExitSuccess;
}

}  // namespace

const Command kMakeCapsuleCommand{
    {"make-capsule", "wrap a 16 MB ROM image in the capsule format",
     "Usage: tavrin-flash make-capsule [OPTIONS] ROM OUT\n"
     "Write ROM, a 16 MB ROM image, to OUT (- for standard output) as a\n"
     "capsule that check and update take.\n",
     "Exit status: 0 when the capsule was written, 1 when ROM is not a 16 MB\n"
     "image or a file cannot be read or written, 2 for a wrong command line.\n"},
    "ROM",
    "OUT",
    false,
    false,
    make_capsule_file};

const Command kMakeImageCommand{{"make-image", "write the board's reference firmware image",
                                 "Usage: tavrin-flash make-image [OPTIONS] OUT\n"
                                 "Write the board's 16 MB reference ROM image to OUT (- for standard\n"
                                 "output).\n",
                                 "Exit status: 0 when the image was written, 1 when OUT cannot be\n"
                                 "written, 2 for a wrong command line.\n"},
                                "",
                                "OUT",
                                false,
                                false,
                                make_image_file};

}  // namespace tavrin_flash
