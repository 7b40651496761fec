// A program that knows nothing of the board directory and reaches the board
// only through Xelt.dll's driver functions, as the management software
// does: `cmos INDEX` prints a CMOS byte, `cmos INDEX VALUE` writes one,
// `pci-vendor DEVICE` prints the first word of bus 0's device's
// configuration space, through the memory-mapped window.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "contract/driver.h"

namespace {

constexpr std::uint16_t kCmosIndexPort = 0x70;
constexpr std::uint16_t kCmosDataPort = 0x71;
constexpr XELT_PHYS kPciConfigWindow = 0xC0000000;
constexpr int kDeviceShift = 15;

std::uint32_t number(const char *text) { return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 0)); }

}  // namespace

int main(int argc, char **argv) {
  const std::string_view command = argc > 2 ? argv[1] : "";
  std::uint32_t value = 0;
  if (command == "cmos" && (argc == 3 || argc == 4)) {
    SetPortVal(kCmosIndexPort, number(argv[2]), 1);
    if (argc == 4) return SetPortVal(kCmosDataPort, number(argv[3]), 1) ? 0 : 1;
    GetPortVal(kCmosDataPort, &value, 1);
  } else if (command == "pci-vendor" && argc == 3) {
    XELT_HANDLE handle{};
    const void *space =
        MapPhysToLin(kPciConfigWindow + (XELT_PHYS{number(argv[2])} << kDeviceShift), 4, &handle);
    if (space == nullptr) return 1;
    std::memcpy(&value, space, sizeof(value));
    UnmapPhysicalMemory(handle, const_cast<void *>(space));
  } else {
    std::fputs("usage: environment_board_probe cmos INDEX [VALUE] | pci-vendor DEVICE\n", stderr);
    return 2;
  }
  std::printf("0x%x\n", static_cast<unsigned>(value));
  return 0;
}
