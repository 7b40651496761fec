#include "tools/board/fan_bank_sources.h"

#include <array>
#include <cstdio>
#include <utility>

#include "contract/item_ids.h"
#include "sim/board/board.h"
#include "sim/devices/super_io/fan_headers.h"
#include "tools/board/fan_sources.h"

namespace tool {

namespace {

// The fan readings on each header, and the switch's fan number of the header.
constexpr std::array<std::pair<ITEM_ID, std::uint32_t>, 4> kSwitchFanOfReading{{
    {kCpuFanId, 0},       // on the CPU header
    {kCpuOptFanId, 0},    // on the CPU header
    {kChassisFan1Id, 1},  // on the SYS header
    {kChassisFan2Id, 2},  // on the AUX1 header
}};
// The bank of each of the switch's fans.
constexpr std::array<std::uint8_t, 3> kBankOfSwitchFan{2, 1, 8};

// The reading each source code of the banks names.
constexpr std::array<std::pair<std::uint8_t, ITEM_ID>, 6> kReadingOfSourceCode{{
    {sim::kFanSourceCpu, kCpuTemperatureId},
    {sim::kFanSourceBoard, kBoardTemperatureId},
    {sim::kFanSourceCpuPackage, kCpuPackageTemperatureId},
    {sim::kFanSourceChipset, kChipsetTemperatureId},
    {sim::kFanSourceRegulator, kRegulatorTemperatureId},
    {sim::kFanSourceGpu, kGpuTemperatureId},
}};

constexpr std::string_view kHardwareSetting = " (the hardware's setting)";

std::string code_name(const host::Catalogue &catalogue, std::uint8_t code) {
  for (const auto &[known, reading] : kReadingOfSourceCode) {
    if (known == code) return source_name(catalogue, reading);
  }
  std::array<char, sizeof "code 0xFF"> text{};
  std::snprintf(text.data(), text.size(), "code 0x%02X", static_cast<unsigned>(code));
  return text.data();
}

// What the bank's registers select: the first source alone, or with the
// multi-source form up to three, an unused one coded as none.
std::vector<std::string> bank_sources(const host::Catalogue &catalogue, std::uint8_t bank) {
  const sim::HardwareMonitor &monitor = sim::board().devices().hardware_monitor();
  auto code = [&](std::uint8_t reg) {
    return static_cast<std::uint8_t>(monitor.reg(bank, reg) & sim::kFanSourceCodeMask);
  };
  std::vector<std::uint8_t> codes{code(sim::kFanFirstSourceRegister)};
  if ((monitor.reg(bank, sim::kFanSourceFormRegister) & sim::kFanMultiSourceForm) != 0)
    codes = {codes.front(), code(sim::kFanSecondSourceRegister), code(sim::kFanThirdSourceRegister)};
  std::vector<std::string> names;
  for (std::uint8_t each : codes) {
    if (each != sim::kFanSourceNone) names.push_back(code_name(catalogue, each));
  }
  return names;
}

}  // namespace

std::optional<std::uint32_t> switch_fan_of(ITEM_ID fan_reading) {
  for (const auto &[reading, fan] : kSwitchFanOfReading) {
    if (reading == fan_reading) return fan;
  }
  return std::nullopt;
}

FanSources fan_sources(const host::Catalogue &catalogue, std::uint32_t fan) {
  std::vector<ITEM_ID> listed;
  try {
    read_fan_sources(catalogue, catalogue.position_of(kMultiSourceSwitchId), fan, listed);
  } catch (const host::ItemNotFound &) {
    listed.clear();
  }
  if (!listed.empty()) {
    FanSources sources{{}, false};
    for (ITEM_ID source : listed) sources.names.push_back(source_name(catalogue, source));
    return sources;
  }
  return {hardware_fan_sources(catalogue, fan), true};
}

std::vector<std::string> hardware_fan_sources(const host::Catalogue &catalogue, std::uint32_t fan) {
  if (fan >= kBankOfSwitchFan.size()) return {};
  return bank_sources(catalogue, kBankOfSwitchFan[fan]);
}

std::string names_text(const std::vector<std::string> &names) {
  if (names.empty()) return "none";
  std::string text = names.front();
  for (std::size_t i = 1; i < names.size(); ++i) text += ", " + names[i];
  return text;
}

std::string fan_sources_words(const FanSources &sources) {
  return "sources: " + names_text(sources.names) +
         (sources.from_hardware ? std::string(kHardwareSetting) : "");
}

}  // namespace tool
