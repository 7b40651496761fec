// The firmware's non-volatile variable store: each variable is a UTF-16
// name, a vendor GUID and its bytes. Fields of 1, 2 or 4 bytes are read
// and written little-endian at a byte offset in the variable's data.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/firmware/firmware_settings.h"

namespace sim {

// A GUID in its byte layout: the 32-bit and two 16-bit fields
// little-endian, then the eight bytes as written.
struct Guid {
  std::array<std::uint8_t, 16> bytes{};
  auto operator<=>(const Guid &) const = default;
};

constexpr Guid make_guid(std::uint32_t first, std::uint16_t second, std::uint16_t third,
                         std::array<std::uint8_t, 8> rest) {
  Guid guid;
  for (int i = 0; i < 4; ++i) guid.bytes[i] = static_cast<std::uint8_t>(first >> (8 * i));
  for (int i = 0; i < 2; ++i) guid.bytes[4 + i] = static_cast<std::uint8_t>(second >> (8 * i));
  for (int i = 0; i < 2; ++i) guid.bytes[6 + i] = static_cast<std::uint8_t>(third >> (8 * i));
  for (int i = 0; i < 8; ++i) guid.bytes[8 + i] = rest[i];
  return guid;
}

struct VariableName {
  std::u16string name;
  Guid guid;
  auto operator<=>(const VariableName &) const = default;
};

// One field written into the store.
struct FieldWrite {
  VariableName variable;
  std::uint32_t offset = 0;
  std::uint32_t width = 0;
  std::uint32_t value = 0;
  bool operator==(const FieldWrite &) const = default;
};

class Nvram {
 public:
  explicit Nvram(BoardMutex &mutex) : mutex_(mutex) {}

  // Removes every variable, as a firmware clearing its store does.
  void clear();
  // Creates the variable, or replaces its bytes.
  void define(const VariableName &variable, std::vector<std::uint8_t> bytes);
  // The variable's bytes, or none when there is no such variable.
  std::optional<std::vector<std::uint8_t>> bytes(const VariableName &variable) const;
  // Every variable with its bytes, in name order.
  std::map<VariableName, std::vector<std::uint8_t>> variables() const;

  // The field zero-extended, or none when the variable is missing or the
  // field does not lie wholly inside it.
  std::optional<std::uint32_t> read_field(const VariableName &variable, std::uint32_t offset,
                                          std::uint32_t width) const;
  // Writes the low `width` bytes of value; false (and nothing written)
  // when the variable is missing or the field does not lie inside it.
  bool write_field(const VariableName &variable, std::uint32_t offset, std::uint32_t width,
                   std::uint32_t value);
  // Every field write_field has written since the board started, in order
  // (the shipped defaults excepted), so that the order of a program's
  // writes can be seen.
  std::vector<FieldWrite> field_writes() const;

 private:
  BoardMutex &mutex_;
  std::map<VariableName, std::vector<std::uint8_t>> variables_;
  std::vector<FieldWrite> field_writes_;
};

// The setup GUID of the board's own settings, that of the overclocking
// settings, the processor's, the PCH's and the system agent's setup, and
// the firmware's global variables.
constexpr Guid kBoardSetupGuid =
    make_guid(0xEC87D643, 0xEBA4, 0x4BB5, {0xA1, 0xE5, 0x3F, 0x3E, 0x36, 0xB2, 0x0D, 0xA9});
constexpr Guid kOverclockingGuid =
    make_guid(0xA3A3B874, 0x7636, 0x4182, {0xBA, 0x1E, 0xF5, 0x2C, 0x58, 0x44, 0x94, 0xE3});
constexpr Guid kCpuSetupGuid =
    make_guid(0xB08F97FF, 0xE6E8, 0x4193, {0xA9, 0x97, 0x5E, 0x9E, 0x9B, 0x0A, 0xDB, 0x32});
constexpr Guid kPchSetupGuid =
    make_guid(0x4570B7F1, 0xADE8, 0x4943, {0x8D, 0xC3, 0x40, 0x64, 0x72, 0x84, 0x23, 0x84});
constexpr Guid kSaSetupGuid =
    make_guid(0x72C5E28C, 0x7783, 0x43A1, {0x87, 0x67, 0xFA, 0xD7, 0x3F, 0xCC, 0xAF, 0xA4});
constexpr Guid kGlobalVariableGuid =
    make_guid(0x8BE4DF61, 0x93CA, 0x11D2, {0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C});

// The board's main setup variable, and the firmware's boot indications.
inline const VariableName kSetupVariable{u"Setup", kBoardSetupGuid};
inline const VariableName kOsIndicationsVariable{u"OsIndications", kGlobalVariableGuid};
// The flag a completed update may set for the firmware's next boot, one byte.
inline const VariableName kUpdateFlagVariable{
    u"FTMActiveFlag",
    make_guid(0x4034591C, 0x48EA, 0x4CDC, {0x86, 0x4F, 0xE7, 0xCB, 0xF2, 0xD0, 0xCF, 0x61})};
constexpr std::uint8_t kUpdateFlagSet = 1;

// Fills the store with the variables the board ships with; the
// overclocking variables describe the settings' processor. The power
// settings ship with the power-save profile off: SpeedStep on, C-states and
// the package C-state limit on auto (0xFF), "ASPM" auto (4), every other
// link power setting (in "Setup" too) and hot-plug switch off. The RGB LEDs are on in S0 and off
// in S5 ("SetupLedData" bytes 3 and 4: codes 2 and 1).
void load_board_variables(Nvram &nvram, const FirmwareSettings &settings);

}  // namespace sim
