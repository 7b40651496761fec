// check and update: the calling order the library expects, a check and then
// an update of the same capsule, caller and flags. The capsule is checked
// first for what the library does not look at: its size, and that its
// image is made for this board.
#include <unistd.h>

#include <iostream>
#include <optional>
#include <stdexcept>

#include "sim/base/hex.h"
#include "sim/board/board.h"
#include "sim/state/board_file.h"
#include "sim/state/flash_image_file.h"
#include "tools/cli/command_line.h"
#include "tools/flash/board_files.h"
#include "tools/flash/board_identity.h"
#include "tools/flash/capsule_image.h"
#include "tools/flash/command.h"
#include "tools/flash/files.h"
#include "tools/flash/flash_library.h"
#include "tools/flash/flash_status.h"
#include "tools/flash/mapped_file.h"
#include "tools/flash/progress_bar.h"

namespace tavrin_flash {
namespace {

// What a completed update leaves in the library's message; an update that
// returns success with any other message wrote nothing.
constexpr std::string_view kUpdateCompleted = "BIOS update successfully completed.";

constexpr std::string_view kDeferred =
    "nothing written yet: the firmware keeps the capsule and flashes it at the next boot "
    "('tavrin board reset')";

std::uint16_t rom_offset(std::span<const std::uint8_t> capsule) {
  return static_cast<std::uint16_t>(capsule[kRomOffsetOffset] | capsule[kRomOffsetOffset + 1] << 8);
}

// Why the capsule's ROM image cannot be this board's, if it cannot; a
// capsule whose header places the image elsewhere is the library's to refuse.
std::optional<std::string> foreign_image(std::span<const std::uint8_t> capsule) {
  if (rom_offset(capsule) + std::size_t{kRomImageSize} > capsule.size()) return std::nullopt;
  const std::span<const std::uint8_t> rom(capsule.data() + rom_offset(capsule), kRomImageSize);
  return image_mismatch(rom, find_board_identity(sim::board().devices().flash().contents()));
}

// Refuses a capsule whose ROM image cannot be this board's, unless forced.
void refuse_foreign_image(const Invocation &invocation, std::span<const std::uint8_t> capsule) {
  if (invocation.force) return;
  if (std::optional<std::string> mismatch = foreign_image(capsule))
    throw std::runtime_error(invocation.input + ": " + *mismatch + "; give --force to flash it all the same");
}

// What a failed update leaves: the request the firmware refused, the board
// directory as it was (only a completed update writes it), and the faults
// recorded there for board show.
int update_failure(const Invocation &invocation, std::uint32_t status, const std::string &message) {
  library_failure("update", status, message);
  sim::Board &board = sim::board();
  if (const std::optional<sim::RefusedFlashRequest> refused =
          board.firmware().flash_service().last_refused()) {
    std::cerr << "tavrin-flash update: the firmware refused the "
              << (refused->command == sim::kSmiFlashErase ? "erase" : "write") << " of the block at "
              << sim::Hex{refused->offset} << " (" << sim::Hex{refused->size} << " bytes, region "
              << region_of(refused->offset) << ")\n";
  }
  std::cerr << "tavrin-flash update: the board directory's flash was not written and is as before the "
               "update; mend what failed ('tavrin board show' lists the faults seen) and run the update "
               "again\n";
  keep_faults(invocation.board);
  return cli::kExitFailure;
}

// An update the firmware defers: it keeps the capsule it received, with
// the update's flags, and the board directory keeps it for the next boot.
int stage_for_next_boot(const Invocation &invocation) {
  if (!sim::board().firmware().stage_capsule(invocation.flags)) {
    std::cerr << "tavrin-flash update: the firmware took the update for the next boot but holds no whole "
                 "capsule to flash then; nothing was written\n";
    return cli::kExitFailure;
  }
  sim::save_described_board(invocation.board);
  std::cout << kDeferred << '\n';
  return cli::kExitSuccess;
}

// An update that wrote the flash but could not set the update flag: the
// board directory keeps the written flash, and the exit says the update is
// not whole.
int flag_not_set(const Invocation &invocation, std::uint32_t status, const std::string &message) {
  library_failure("update", status, message);
  keep_board(invocation.board);
  std::cerr << "tavrin-flash update: the board directory's flash holds the new image, but FTMActiveFlag "
               "is not set; mend what failed ('tavrin board show' lists the faults seen) and run the "
               "update again to set it\n";
  return cli::kExitFailure;
}

int check_capsule(const Invocation &invocation) {
  // Mapped: a check reads only the pages the library looks at.
  MappedFile capsule(invocation.input, kCapsuleImageSize, "a capsule");
  refuse_foreign_image(invocation, capsule.bytes());
  const FlashLibrary library;
  library.caller_id() = invocation.caller_id;
  const std::uint32_t status = library.check(capsule.data(), 0, invocation.flags);
  if (status != kStatusSuccess) return library_failure("check", status, library.message());
  std::cout << library.message() << "\nat most " << library.block_count() << " blocks to write\n";
  return cli::kExitSuccess;
}

int update_firmware(const Invocation &invocation) {
  // Read whole: the bytes flashed are the bytes checked, whatever another
  // program does to the file meanwhile.
  std::vector<std::uint8_t> capsule = read_exact_file(invocation.input, kCapsuleImageSize, "a capsule");
  refuse_foreign_image(invocation, capsule);
  const std::optional<std::string> foreign = foreign_image(capsule);
  const FlashLibrary library;
  library.caller_id() = invocation.caller_id;
  std::uint32_t status = library.check(capsule.data(), 0, invocation.flags);
  if (status != kStatusSuccess) return library_failure("update", status, library.message());
  ProgressBar bar(std::cerr, isatty(STDERR_FILENO) != 0, library.block_count(), library.block_count());
  status = library.update(capsule.data(), bar.callback(), invocation.flags);
  bar.finish(status == kStatusSuccess || status == kStatusUpdateFlagNotSet);
  if (status == kStatusUpdateFlagNotSet) return flag_not_set(invocation, status, library.message());
  if (status != kStatusSuccess) return update_failure(invocation, status, library.message());
  if (library.message() != kUpdateCompleted) return stage_for_next_boot(invocation);
  keep_board(invocation.board);
  std::cout << library.message() << '\n';
  if (foreign) {
    std::cerr << "tavrin-flash update: the board now runs the forced image (" << *foreign << ")"
              << " and may refuse the next update; removing "
              << (invocation.board / sim::kFlashImageFileName).string()
              << " gives the board its own firmware back\n";
  }
  return cli::kExitSuccess;
}

}  // namespace

const Command kCheckCommand{{"check", "validate a capsule against the board",
                             "Usage: tavrin-flash check [OPTIONS] FILE\n"
                             "Validate the capsule FILE against the board, as an update would, and\n"
                             "print how many blocks an update would write at most: regions that\n"
                             "already match the flash are skipped by the update. The board directory\n"
                             "is only read.\n"
                             "\n"
                             "FILE must be exactly one capsule (16781312 bytes). Its ROM image must be\n"
                             "made for this board: an image whose identification record names another\n"
                             "model, brand or project code than the running firmware's, an image\n"
                             "without one, or an image of all zeros is refused unless --force is given.\n",
                             "Exit status: 0 when the library accepted the capsule, 1 when the tool or\n"
                             "the library refused it (the status and its cause on standard error), 2\n"
                             "for a wrong command line.\n"},
                            "FILE",
                            "",
                            true,
                            true,
                            check_capsule};

const Command kUpdateCommand{{"update", "check a capsule, then flash it with its progress",
                              "Usage: tavrin-flash update [OPTIONS] FILE\n"
                              "Check the capsule FILE as check does, then flash it, showing the progress\n"
                              "on standard error: a bar on a terminal, a line per region elsewhere.\n"
                              "Prints what happened: the update completed, or nothing written yet\n"
                              "because the firmware keeps the capsule and flashes it at the next boot\n"
                              "(a caller identifier whose updates the firmware defers): the board\n"
                              "directory keeps it, with the flags, until 'tavrin board reset',\n"
                              "'tavrin board power-cycle' or the watchdog boots the board, which\n"
                              "flashes it once as the flags say. A failed update writes only the\n"
                              "faults it saw. FILE is refused as check refuses it (see\n"
                              "'tavrin-flash check --help').\n",
                              "Exit status: 0 when the update completed or the firmware took the capsule\n"
                              "for the next boot, 1 when the tool or the library refused it (the status\n"
                              "and its cause on standard error), 2 for a wrong command line.\n"},
                             "FILE",
                             "",
                             true,
                             true,
                             update_firmware};

}  // namespace tavrin_flash
