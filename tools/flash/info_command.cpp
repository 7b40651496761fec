// info: the library's data exports and the running firmware's identification.
#include <algorithm>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <string>

#include "sim/board.h"
#include "sim/firmware/firmware_image.h"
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
constexpr std::uint32_t kTopMegabyte = 0xF00000;
constexpr std::size_t kFieldLength = 32;

std::string text_at(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t longest) {
  const auto *start = reinterpret_cast<const char *>(bytes.data()) + offset;
  return {start, strnlen(start, std::min(longest, bytes.size() - offset))};
}

void print_identification() {
  std::span<const std::uint8_t> flash = sim::board().devices().flash().contents();
  const auto top = flash.subspan(kTopMegabyte);
  const auto marker =
      std::search(top.begin(), top.end(), sim::kBoardIdMarker.begin(), sim::kBoardIdMarker.end());
  std::cout << "\nRunning firmware\n";
  if (marker == top.end() || top.end() - marker < static_cast<std::ptrdiff_t>(sim::kBoardIdRecordSize)) {
    std::cout << "  no board identification record\n";
    return;
  }
  const std::size_t record = kTopMegabyte + static_cast<std::size_t>(marker - top.begin());
  std::cout << "  model         " << text_at(flash, record + sim::kBoardIdModelOffset, kFieldLength) << '\n'
            << "  brand         " << text_at(flash, record + sim::kBoardIdBrandOffset, kFieldLength) << '\n'
            << "  project code  "
            << text_at(flash, record + sim::kBoardIdProjectOffset, sim::kBoardProjectCode.size()) << '\n'
            << "  version       " << text_at(flash, record + sim::kBoardIdVersionOffset, kFieldLength)
            << '\n';
}

int show_info(const Invocation &) {
  const FlashLibrary library;
  std::cout << "TavrinFlash64\n";
  for (const char *name : kTextExports) {
    std::cout << "  " << std::left << std::setw(34) << name << library.text(name) << '\n';
  }
  for (const char *name : kNumberExports) {
    std::cout << "  " << std::left << std::setw(34) << name << "0x" << std::hex << std::uppercase
              << library.number(name) << std::dec << '\n';
  }
  print_identification();
  return kExitSuccess;
}

}  // namespace

const Command kInfoCommand{
    "info",   "", 0, false, "show the library's data exports and the running firmware's identification",
    show_info};

}  // namespace tavrin_flash
