// What each item group may reach on the board: every port, MSR, SMBus
// device register, physical range and SMI command the catalogue's reads and
// writes touch, on any shipped board profile. A target used by several
// groups is named once with all of them; a write target of one group alone
// is that group's own, and no other group may write it. An item that
// reaches a new target adds it here in the same change.
#pragma once

#include <cstdint>

namespace access_targets {

enum class Kind { kPortRead, kPortWrite, kMsrRead, kMsrWrite, kSmbusRead, kSmbusWrite, kMap, kSmiCommand };

// Item groups, the top byte of an item's ID.
constexpr unsigned kOverclocking = 0x03;
constexpr unsigned kFanControl = 0x04;
constexpr unsigned kHardwareMonitor = 0x06;
constexpr unsigned kTuningPreset = 0x09;
constexpr unsigned kPower = 0x0B;
constexpr unsigned kLoadLine = 0x0E;
constexpr unsigned kBoot = 0x10;
constexpr unsigned kWatchdog = 0x11;
constexpr unsigned kLed = 0x13;

constexpr std::uint32_t Groups(auto... groups) { return ((std::uint32_t{1} << groups) | ...); }

// An SMBus target: the device's 7-bit address and the register a transfer names.
constexpr std::uint32_t Smbus(std::uint32_t address, std::uint32_t command) { return address << 8 | command; }

// The memory modules' configuration chips, which no write may reach.
constexpr std::uint32_t kFirstModuleChip = 0x50;
constexpr std::uint32_t kLastModuleChip = 0x57;

struct AllowedTarget {
  std::uint32_t groups;  // Groups(...)
  Kind kind;
  std::uint32_t first;
  std::uint32_t last;  // a physical range's last byte
};

constexpr std::uint32_t kSmbusUsers = Groups(kOverclocking, kLoadLine);
constexpr std::uint32_t kSettingServiceUsers =
    Groups(kOverclocking, kFanControl, kTuningPreset, kPower, kBoot, kLed);
constexpr std::uint32_t kGlobalLockUsers = Groups(kFanControl, kHardwareMonitor, kLoadLine, kLed);
constexpr std::uint32_t kSuperIoUsers = Groups(kFanControl, kWatchdog);

constexpr AllowedTarget kAllowedTargets[] = {
    // The firmware's setting service: its mailbox and its SMI command.
    {kSettingServiceUsers, Kind::kMap, 0x80000, 0x8FFFF},
    {kSettingServiceUsers, Kind::kSmiCommand, 0x90, 0x90},
    // The global lock in the FACS, and the PM1 status that tells it was let go.
    {kGlobalLockUsers, Kind::kMap, 0x9E300, 0x9E317},
    {kGlobalLockUsers, Kind::kPortRead, 0x1800, 0x1800},
    // The SMBus host controller (status, control, command, address, data,
    // semaphore) and the delay port its polls wait on.
    {kSmbusUsers, Kind::kPortRead, 0xEFA0, 0xEFA0},
    {kSmbusUsers, Kind::kPortRead, 0xEFA5, 0xEFA5},
    {kSmbusUsers, Kind::kPortRead, 0xEFAD, 0xEFAD},
    {kSmbusUsers, Kind::kPortWrite, 0xEFA0, 0xEFA0},
    {kSmbusUsers, Kind::kPortWrite, 0xEFA2, 0xEFA5},
    {kSmbusUsers, Kind::kPortWrite, 0xEFAD, 0xEFAD},
    {kSmbusUsers, Kind::kPortRead, 0xED, 0xED},
    // The Super I/O chip's configuration ports.
    {kSuperIoUsers, Kind::kPortWrite, 0x2E, 0x2F},
    {kSuperIoUsers, Kind::kPortRead, 0x2F, 0x2F},

    // Overclocking: the processor's MSRs, its graphics ratio page, the GPIO
    // pads behind two sideband pages, the rail controller and the regulators.
    {Groups(kOverclocking), Kind::kMsrRead, 0x150, 0x150},
    {Groups(kOverclocking), Kind::kMsrRead, 0x194, 0x194},
    {Groups(kOverclocking), Kind::kMsrRead, 0x1A0, 0x1A0},
    {Groups(kOverclocking), Kind::kMsrRead, 0x1AD, 0x1AD},
    {Groups(kOverclocking), Kind::kMsrRead, 0x620, 0x620},
    {Groups(kOverclocking), Kind::kMsrRead, 0x650, 0x650},
    {Groups(kOverclocking), Kind::kMsrWrite, 0x150, 0x150},
    {Groups(kOverclocking), Kind::kMsrWrite, 0x1AD, 0x1AD},
    {Groups(kOverclocking), Kind::kMsrWrite, 0x620, 0x620},
    {Groups(kOverclocking), Kind::kMsrWrite, 0x650, 0x650},
    {Groups(kOverclocking), Kind::kMap, 0xFEDC5000, 0xFEDC5FFF},
    {Groups(kOverclocking), Kind::kMap, 0xE0690000, 0xE0690FFF},
    {Groups(kOverclocking), Kind::kMap, 0xE06E0000, 0xE06E0FFF},
    {Groups(kOverclocking), Kind::kSmbusRead, Smbus(0x10, 0x01), Smbus(0x10, 0x03)},
    {Groups(kOverclocking), Kind::kSmbusWrite, Smbus(0x10, 0x01), Smbus(0x10, 0x03)},
    {Groups(kOverclocking), Kind::kSmbusRead, Smbus(0x20, 0x2B), Smbus(0x20, 0x2B)},
    {Groups(kOverclocking), Kind::kSmbusWrite, Smbus(0x20, 0x2B), Smbus(0x20, 0x2C)},
    {Groups(kOverclocking), Kind::kSmbusRead, Smbus(0x20, 0x39), Smbus(0x20, 0x3A)},
    {Groups(kOverclocking), Kind::kSmbusWrite, Smbus(0x20, 0x39), Smbus(0x20, 0x3A)},
    {Groups(kOverclocking), Kind::kSmbusRead, Smbus(0x21, 0x43), Smbus(0x21, 0x43)},
    {Groups(kOverclocking), Kind::kSmbusWrite, Smbus(0x21, 0x43), Smbus(0x21, 0x44)},

    // Fan control: the hardware monitor's index and data ports and the
    // low-speed switches' GPIO pads.
    {Groups(kFanControl), Kind::kPortWrite, 0x295, 0x296},
    {Groups(kFanControl), Kind::kPortRead, 0x296, 0x296},
    {Groups(kFanControl), Kind::kMap, 0xE06B0000, 0xE06B0FFF},
    {Groups(kFanControl), Kind::kMap, 0xE06D0000, 0xE06D0FFF},

    // The hardware monitor: the sensor window, read only.
    {Groups(kHardwareMonitor), Kind::kPortRead, 0xA00, 0xAFF},

    // Load-line: the regulators' load-line registers.
    {Groups(kLoadLine), Kind::kSmbusRead, Smbus(0x20, 0x0D), Smbus(0x20, 0x0E)},
    {Groups(kLoadLine), Kind::kSmbusWrite, Smbus(0x20, 0x0D), Smbus(0x20, 0x0E)},
    {Groups(kLoadLine), Kind::kSmbusRead, Smbus(0x20, 0x2E), Smbus(0x20, 0x2E)},
    {Groups(kLoadLine), Kind::kSmbusWrite, Smbus(0x20, 0x2E), Smbus(0x20, 0x2E)},
    {Groups(kLoadLine), Kind::kSmbusRead, Smbus(0x21, 0x22), Smbus(0x21, 0x22)},
    {Groups(kLoadLine), Kind::kSmbusWrite, Smbus(0x21, 0x22), Smbus(0x21, 0x22)},
    {Groups(kLoadLine), Kind::kSmbusRead, Smbus(0x21, 0x42), Smbus(0x21, 0x42)},
    {Groups(kLoadLine), Kind::kSmbusWrite, Smbus(0x21, 0x42), Smbus(0x21, 0x42)},
};

}  // namespace access_targets
