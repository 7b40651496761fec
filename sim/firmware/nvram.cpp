/*
 * Keeps the variables in one map under the board mutex and hands out copies, so a result stays
 * valid when the store changes later. Whole variables come and go through define and clear, which
 * leave the log of field writes alone; write_field changes bytes in place and appends to that log.
 * The shipped contents are built as zeroed buffers, patched from a small table and stored with
 * define.
 */
#include "sim/firmware/nvram.h"

#include "sim/firmware/overclocking_variables.h"

namespace sim {
namespace {

constexpr std::size_t kSetupVariableSize = 4096;
constexpr std::size_t kOsIndicationsSize = 8;

// The width is compared with the room left after the offset, so no sum can overflow: in 4096
// bytes, offset 4094 leaves 2, which fits width 2 but not 4. The offset test has to come first, or
// the subtraction would wrap.
bool holds_field(const std::vector<std::uint8_t> &data, std::uint32_t offset, std::uint32_t width) {
  const bool field_width = width == 1 || width == 2 || width == 4;
  return field_width && offset <= data.size() && width <= data.size() - offset;
}

// A setup byte that does not ship as 0.
struct ShippedByte {
  VariableName variable;
  std::uint32_t offset;
  std::uint8_t value;
};

// The loader uses these offsets unchecked, so each must stay below kSetupVariableSize. An entry
// takes effect only if its variable is also in the loader's list of setup variables.
const ShippedByte kShippedBytes[] = {
    {{u"CpuSetup", kCpuSetupGuid}, 10, 1},       // SpeedStep on
    {{u"CpuSetup", kCpuSetupGuid}, 21, 0xFF},    // C-states auto
    {{u"CpuSetup", kCpuSetupGuid}, 76, 0xFF},    // package C-state limit auto
    {{u"PchSetup", kPchSetupGuid}, 284, 4},      // ASPM auto
    {{u"SetupLedData", kBoardSetupGuid}, 3, 2},  // S0: on
    {{u"SetupLedData", kBoardSetupGuid}, 4, 1},  // S5: off
};

}  // namespace

void Nvram::clear() {
  BoardLock lock(mutex_);
  variables_.clear();
}

void Nvram::define(const VariableName &variable, std::vector<std::uint8_t> bytes) {
  BoardLock lock(mutex_);
  variables_[variable] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> Nvram::bytes(const VariableName &variable) const {
  BoardLock lock(mutex_);
  auto found = variables_.find(variable);
  if (found == variables_.end()) return std::nullopt;
  return found->second;
}

std::map<VariableName, std::vector<std::uint8_t>> Nvram::variables() const {
  BoardLock lock(mutex_);
  return variables_;
}

std::optional<std::uint32_t> Nvram::read_field(const VariableName &variable, std::uint32_t offset,
                                               std::uint32_t width) const {
  BoardLock lock(mutex_);
  auto found = variables_.find(variable);
  if (found == variables_.end() || !holds_field(found->second, offset, width)) return std::nullopt;
  std::uint32_t value = 0;
  // Lowest byte first: 0x34 then 0x12 give 0x34 | 0x12 << 8 = 0x1234.
  for (std::uint32_t i = 0; i < width; ++i)
    value |= static_cast<std::uint32_t>(found->second[offset + i]) << (8 * i);
  return value;
}

bool Nvram::write_field(const VariableName &variable, std::uint32_t offset, std::uint32_t width,
                        std::uint32_t value) {
  BoardLock lock(mutex_);
  auto found = variables_.find(variable);
  if (found == variables_.end() || !holds_field(found->second, offset, width)) return false;
  for (std::uint32_t i = 0; i < width; ++i)
    found->second[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  // The log keeps the value as passed, not cut to the width: 0x1FF at width 1 stores 0xFF but is
  // logged as 0x1FF. Refused writes have already returned and leave no entry.
  field_writes_.push_back({variable, offset, width, value});
  return true;
}

std::vector<FieldWrite> Nvram::field_writes() const {
  BoardLock lock(mutex_);
  return field_writes_;
}

void load_board_variables(Nvram &nvram, const FirmwareSettings &settings) {
  const VariableName setup_variables[] = {
      kSetupVariable,
      {u"ZoviBreezoSetupData", kBoardSetupGuid},
      {u"ZoviFanSetupFeatures", kBoardSetupGuid},
      {u"SetupLedData", kBoardSetupGuid},
      {u"CpuSetup", kCpuSetupGuid},
      {u"PchSetup", kPchSetupGuid},
      {u"SaSetup", kSaSetupGuid},
  };
  // define replaces what is there, so loading again puts these variables back to their shipped
  // bytes.
  for (const VariableName &variable : setup_variables) {
    std::vector<std::uint8_t> bytes(kSetupVariableSize, 0);
    for (const ShippedByte &shipped : kShippedBytes) {
      // Name and GUID must both match.
      if (shipped.variable == variable) bytes[shipped.offset] = shipped.value;
    }
    nvram.define(variable, std::move(bytes));
  }
  nvram.define(kOverclockingApData, overclocking_ap_data(settings.processor));
  nvram.define(kOverclockingSettings,
               overclocking_settings(settings.processor, settings.graphics_ratio_limit));
  nvram.define(kOsIndicationsVariable, std::vector<std::uint8_t>(kOsIndicationsSize, 0));
}

}  // namespace sim
