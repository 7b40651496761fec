// The catalogue's visible items in chain order, with the descriptor words
// the host gets for them on the board as shipped (where one of them hides).
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <vector>

#include "contract/host_api.h"

// Pins down what the host should see for the visible items, as a table that tests can compare with
// live descriptors. An entry is a flat record of seven descriptor fields. A live ITEM_INFO goes
// through Of to become such a record, operator== compares it with the expected row, and operator<<
// gives a failed comparison readable text, since GoogleTest prints values through that operator.
// Rows stand in chain order, so a test that walks the catalogue and the table together depends on
// that order as well as on the words.
struct CatalogueEntry {
  ITEM_ID id;
  const char *name;  // null for nameless items
  std::uint32_t flags;
  std::int32_t default_value;
  std::uint32_t minimum;
  std::int32_t step;
  std::int32_t count;

  // Copies the descriptor's fields by position, so the order in these braces must match the member
  // order above; two swapped fields of the same type would still compile. The name is copied as a
  // pointer, not as text, so an entry made here can be used only while the storage behind
  // info.name lives.
  static CatalogueEntry Of(const ITEM_INFO &info) {
    return {info.id, info.name, info.flags, info.default_value, info.minimum, info.step, info.count};
  }
  bool operator==(const CatalogueEntry &other) const {
    // The expected names are literals of the test program while live names may be stored
    // elsewhere, so the text is compared and not the pointers. strcmp must not be given null, so
    // when either name is null the pointers are compared instead: two nameless items match, and a
    // nameless item differs from one whose name is an empty string.
    const bool sameName =
        name == nullptr || other.name == nullptr ? name == other.name : std::strcmp(name, other.name) == 0;
    // A field added to the entry has to be added here, in Of and in the stream operator; one left
    // out here would let a changed descriptor pass as equal.
    return id == other.id && sameName && flags == other.flags && default_value == other.default_value &&
           minimum == other.minimum && step == other.step && count == other.count;
  }
};

// std::hex and std::dec stay in force on the stream until changed, so the base is switched before
// each group of numbers, and the stream is left in decimal whatever it was before. The BCLK row
// prints as {0x3010011, "BCLK Frequency", flags 0x40000000, default 6000, minimum 0xff009c40, step
// 10, count 49801}, without leading zeros. A null name is replaced by (none), because streaming a
// null char pointer is undefined.
inline std::ostream &operator<<(std::ostream &out, const CatalogueEntry &entry) {
  return out << std::hex << "{0x" << entry.id << ", \"" << (entry.name == nullptr ? "(none)" : entry.name)
             << "\", flags 0x" << entry.flags << std::dec << ", default " << entry.default_value
             << ", minimum 0x" << std::hex << entry.minimum << std::dec << ", step " << entry.step
             << ", count " << entry.count << "}";
}

// Row order is registration order, not id order: 0x030D0023 comes before 0x03020012, so the table
// must not be sorted. Names repeat, as "CPU Fan" does under 0x04070010 and 0x06040013, so look
// rows up by id. For the ratio rows, count is the number of ratios from minimum upwards: minimum 8
// and count 73 reach 80. The row that hides on the shipped board is 0x03020012; the ratio tests'
// list for that board goes from 0x030D0023 straight to 0x03020015.
inline const std::vector<CatalogueEntry> kVisibleCatalogue = {
    {0x000600A0, nullptr, 0x40000000, 0, 0x00000000, 0, 0},
    {0x00060001, "Item flag", 0x40000000, 0, 0x00000000, 0, 0},
    {0x00060008, "Item capability", 0x40000000, 0, 0x00000000, 0, 0},
    {0x00060009, "Item control", 0x40000000, 0, 0x00000000, 0, 0},
    {0x00070005, "New CPU Installed", 0x40000000, 0, 0x00000000, 1, 2},
    {0x0006000C, nullptr, 0x40000000, 0, 0x00000000, 0, 0},
    {0x030600A0, nullptr, 0x40000000, 0, 0x00000000, 0, 0},
    {0x03010011, "BCLK Frequency", 0x40000000, 6000, 0xFF009C40, 10, 49801},
    {0x03010060, "CPU Graphics Frequency", 0x08000000, 21, 0x02000001, 1, 80},
    {0x030600F0, "Physical performance core select", 0x40000000, 0, 0x00000000, 0, 8},
    {0x030600F5, "Physical efficient core select", 0x40000000, 0, 0x00000000, 0, 8},
    {0x030600F9, "Default Performance Core Ratio", 0x20000000, 0, 0x00000008, 1, 76},
    {0x03060013, "Performance Core Ratio", 0x40000000, 0, 0x00000008, 1, 73},
    {0x03060015, "Efficient Core Ratio", 0x40000000, 0, 0x00000008, 1, 73},
    {0x030600FD, "CPU Cache Ratio", 0x00000000, 0, 0x00000008, 1, 73},
    {0x03060F0A, "AVX Offset", 0x08000000, 0, 0x00000000, 1, 31},
    {0x030D0012, "CPU Core Voltage(Adaptive)", 0x08000000, 0, 0x00000000, 0, 0},
    {0x030D0022, "CPU System Agent Voltage(Adaptive)", 0x08000000, 0, 0x00000000, 0, 0},
    {0x030D0023, "CPU L2 Voltage(Adaptive)", 0x08000000, 0, 0x00000000, 0, 0},
    {0x03020012, "CPU Core Voltage", 0x08000000, 127, 0x00FFFD85, 5, 255},
    {0x03020015, "DRAM Voltage", 0x08000000, 40, 0xFE0186A0, 500, 161},
    {0x03020034, "CPU Input Voltage", 0x08000000, 30, 0xFE0249F0, 1000, 61},
    {0x03020035, "CPU 1.8V Small Rail", 0x08000000, 0, 0xFE02BF20, 10000, 2},
    {0x03020036, "PLL Termination Voltage", 0x08000000, 25, 0xFE013880, 1000, 101},
    {0x03020037, "PCH Core Voltage", 0x08000000, 0, 0xFE014050, 10000, 2},
    {0x03020038, "PCH 1.05V Primary Voltage", 0x08000000, 0, 0xFE019A28, 10000, 2},
    {0x03020039, "PCH 1.8V Primary Voltage", 0x08000000, 0, 0xFE02BF20, 10000, 2},
    {0x03020061, "CPU Graphics Voltage", 0x08000000, 127, 0x00FFFD85, 5, 255},
    {0x040600A0, nullptr, 0x40000000, 23, 0x00000000, 0, 0},
    {0x04070010, "CPU Fan", 0x00000000, 0, 0x00000000, 1, 2},
    {0x04070070, "SYS Fan", 0x00000000, 0, 0x00000000, 1, 2},
    {0x04070060, "AUX1 Fan", 0x00000000, 0, 0x00000000, 1, 2},
    {0x04060018, "CPU fan PWM-DC", 0x08000000, 0, 0x00000000, 0, 0},
    {0x04070078, "SYS fan PWM-DC", 0x08000000, 0, 0x00000000, 0, 0},
    {0x04070068, "AUX1 fan PWM-DC", 0x08000000, 0, 0x00000000, 0, 0},
    {0x040D007D, "SYS Fan Low Speed Control Switch", 0x08000000, 0, 0x00000000, 0, 0},
    {0x040D006D, "AUX1 Fan Low Speed Control Switch", 0x08000000, 0, 0x00000000, 0, 0},
    {0x040D002B, "BREEZO Multi Source Switch", 0x08000000, 0, 0x00000000, 0, 0},
    {0x0406002C, "GPU Temperature", 0x08000000, 0, 0x00000000, 0, 0},
    {0x060600A0, nullptr, 0x40000000, 3, 0x00000000, 0, 0},
    {0x06030012, "CPU", 0x20000000, 750, 0x0000015E, 1, 701},
    {0x06030015, "CPU Package", 0x20000000, 1500, 0x0000015E, 1, 1451},
    {0x06030014, "MotherBoard", 0x20000000, 600, 0x0000015E, 1, 551},
    {0x06040013, "CPU Fan", 0x20000000, 0, 0x00000190, 1, 7001},
    {0x06040023, "CPU OPT Fan", 0x20000000, 0, 0x00000190, 1, 7001},
    {0x06040073, "Chassis Fan 1", 0x20000000, 0, 0x000000C8, 1, 7001},
    {0x06040083, "Chassis Fan 2", 0x20000000, 0, 0x000000C8, 1, 7001},
    {0x06020011, "CPU Core Voltage", 0x20000000, 0, 0x00000000, 1, 1701},
    {0x06020061, "+12V", 0x20000000, 0, 0x00002A30, 1, 2401},
    {0x06020062, "+5V", 0x20000000, 0, 0x00001194, 1, 1001},
    {0x06020063, "+3.3V", 0x20000000, 0, 0x00000B9A, 1, 661},
    {0x06020064, "DRAM Voltage", 0x20000000, 0, 0x000003E8, 1, 1001},
    {0x090600A0, nullptr, 0x40000000, 1, 0x00000000, 0, 0},
    {0x09060001, "Customized ratio setting", 0x40000000, 0, 0x00000000, 0, 4},
    {0x09080000, "Dexo Overclocking", 0x00000000, 0, 0x00000000, 0, 6},
    {0x0B0600A0, nullptr, 0x40000000, 3, 0x00000000, 0, 0},
    {0x0B060001, "System Performance", 0x08000000, 0, 0x00000000, 0, 0},
    {0x0B060024, "Set Turbo Profile", 0x00000000, 0, 0x00000000, 1, 3},
    {0x0B070060, "Intel(R) SpeedStep(tm)", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070061, "CPU C states", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070062, "Package C State Limit", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070063, "PCI Express Native Power Management", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070064, "Native ASPM", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070065, "PCH DMI ASPM", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070066, "ASPM", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070067, "DMI ASPM", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070068, "DMI Gen3 ASPM", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070069, "PEG - ASPM", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070070, "Hot Plug 1", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070071, "Hot Plug 2", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070072, "Hot Plug 3", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070073, "Hot Plug 4", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070074, "Hot Plug 5", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B070075, "Hot Plug 6", 0x00000000, 0, 0x00000000, 0, 0},
    {0x0B060055, "Set Power Save C-state", 0x08000000, 0, 0x00000000, 0, 0},
    {0x0E0600A0, nullptr, 0x40000000, 3, 0x00000000, 0, 0},
    {0x0E080020, "CPU Load-line Calibration", 0x00000000, 0, 0x00000000, 0, 7},
    {0x0E08002A, "CPU Graphics Load-line Calibration", 0x00000000, 0, 0x00000000, 0, 7},
    {0x100600A0, nullptr, 0x40000000, 0, 0x00000000, 0, 0},
    {0x10070002, "Enter Bios Setting", 0x00000000, 0, 0x00000000, 1, 2},
    {0x10080003, "Fast Boot", 0x00000000, 0, 0x00000000, 0, 2},
    {0x10080004, "Boot mode afer G3", 0x00000000, 0, 0x00000000, 0, 2},
    {0x110600A0, nullptr, 0x40000000, 0, 0x00000000, 0, 0},
    {0x11060007, "Watch Dog Timer", 0x08000000, 0, 0x00000000, 0, 0},
    {0x13060040, "RGB LED S0 Switch", 0x00000000, 1, 0x00000000, 1, 2},
    {0x13060044, "RGB LED S5 Switch", 0x00000000, 1, 0x00000000, 1, 2},
};

// The shipped board's voltage mode byte 0 hides the regulator's core voltage.
inline const std::set<ITEM_ID> kHiddenOnShippedBoard{0x03020012};
// A locked processor has no cache ratio and no customized ratios, and its
// core ratios range from what it offers.
inline const std::set<ITEM_ID> kHiddenWithLockedProcessor{0x03020012, 0x030600FD, 0x09060001};
inline const std::vector<CatalogueEntry> kChangedWithLockedProcessor{
    {0x03060013, "Performance Core Ratio", 0x40000000, 0, 0x0000001E, 1, 29},
    {0x03060015, "Efficient Core Ratio", 0x40000000, 0, 0x00000008, 1, 37}};
inline const std::set<ITEM_ID> kHiddenWithoutIntegratedGraphics{0x03010060, 0x03020012, 0x03020061,
                                                                0x0B060024, 0x0E08002A};

// The visible catalogue of a board on which the hidden items are missing
// and the changed entries replace those of the board as shipped.
inline std::vector<CatalogueEntry> VisibleCatalogueWithout(const std::set<ITEM_ID> &hidden,
                                                           const std::vector<CatalogueEntry> &changed) {
  std::vector<CatalogueEntry> expected;
  for (CatalogueEntry entry : kVisibleCatalogue) {
    if (hidden.contains(entry.id)) continue;
    for (const CatalogueEntry &replacement : changed) {
      if (replacement.id == entry.id) entry = replacement;
    }
    expected.push_back(entry);
  }
  return expected;
}
