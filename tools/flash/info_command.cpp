// info: the library's data exports and the running firmware's identification.
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>

#include "sim/board/board.h"
#include "tools/cli/command_line.h"
#include "tools/flash/board_identity.h"
#include "tools/flash/command.h"
#include "tools/flash/flash_library.h"

namespace tavrin_flash {
namespace {

constexpr const char *kTextExports[] = {
    "KAFU_mb", "KAFU_customer", "KAFU_major_version", "KAFU_minor_version", "KAFU_date", "KAFU_Model_String"};
constexpr const char *kNumberExports[] = {
    "KAFU_flash_size", "KAFU_caller_id",          "KAFU_systemflag",
    "KAFU_pmbase",     "KAFU_A_S5_Pkg",           "KAFU_logo",
    "KAFU_product",    "KAFU_boot_block_version", "KAFU_hardware_compatible_version"};
constexpr int kNameColumn = 34;

void print_identification() {
  const std::optional<BoardIdentity> running = find_board_identity(sim::board().devices().flash().contents());
  std::cout << "\nRunning firmware\n";
  if (!running) {
    std::cout << "  no board identification record\n";
    return;
  }
  std::cout << "  model         " << running->model << '\n'
            << "  brand         " << running->brand << '\n'
            << "  project code  " << running->project_code << '\n'
            << "  version       " << running->version << '\n';
}

int show_info(const Invocation &) {
  const FlashLibrary library;
  std::cout << "TavrinFlash64\n";
  for (const char *name : kTextExports) {
    std::cout << "  " << std::left << std::setw(kNameColumn) << name << library.text(name) << '\n';
  }
  for (const char *name : kNumberExports) {
    std::cout << "  " << std::left << std::setw(kNameColumn) << name << "0x" << std::hex << std::uppercase
              << library.number(name) << std::dec << '\n';
  }
  print_identification();
  return cli::kExitSuccess;
}

}  // namespace

const Command kInfoCommand{
    {"info", "show the library's data exports and the running firmware's identification",
     "Usage: tavrin-flash info [OPTIONS]\n"
     "Print the data exports of TavrinFlash64 and the board identification\n"
     "record of the running firmware (model, brand, project code, version).\n"
     "The board directory is only read.\n",
     "Exit status: 0 when the information was printed, 1 when the library or\n"
     "the board cannot be loaded or the output cannot be written, 2 for a\n"
     "wrong command line.\n"},
    "",
    "",
    false,
    true,
    show_info};

}  // namespace tavrin_flash
