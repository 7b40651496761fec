// A fan's sources: the multi-source switch's list when the loaded library
// has one for the fan, else what the fan's bank registers select.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "host/item_text.h"
#include "sim/board/board.h"
#include "sim/devices/super_io/fan_headers.h"
#include "tools/board/fan_bank_sources.h"
#include "tools/board/fan_sources.h"

namespace {

constexpr ITEM_ID kSwitch = 0x040D002B;
constexpr ITEM_ID kCpuTemperature = 0x06030012;
constexpr ITEM_ID kMotherBoardTemperature = 0x06030014;
constexpr std::uint8_t kChassisFan2Bank = 8;
constexpr std::uint8_t kUnknownCode = 0x05;

TEST(FanBankSourcesTest, TheLibrarysListElseTheBanksRegisters) {
  sim::reset_board();
  host::ItemLibrary library(ITEM_LIBRARY);
  const host::Catalogue &catalogue = host::Catalogue::instance();
  ASSERT_TRUE(host::is_success(tool::write_fan_sources(catalogue, catalogue.position_of(kSwitch), 1,
                                                       {kCpuTemperature, kMotherBoardTemperature})
                                   .status));
  sim::HardwareMonitor &monitor = sim::board().devices().hardware_monitor();
  monitor.set_reg(kChassisFan2Bank, sim::kFanFirstSourceRegister, sim::kFanSourceBoard);
  monitor.set_reg(kChassisFan2Bank, sim::kFanSecondSourceRegister, kUnknownCode);
  monitor.set_reg(kChassisFan2Bank, sim::kFanThirdSourceRegister, sim::kFanSourceNone);
  monitor.set_reg(kChassisFan2Bank, sim::kFanSourceFormRegister, sim::kFanMultiSourceForm);

  const struct {
    std::uint32_t fan;
    std::vector<std::string> names;
    bool from_hardware;
    std::string words;
  } cases[] = {
      {0, {"CPU Package"}, true, "sources: CPU Package (the hardware's setting)"},
      {1, {"CPU", "MotherBoard"}, false, "sources: CPU, MotherBoard"},
      {2, {"MotherBoard", "code 0x05"}, true, "sources: MotherBoard, code 0x05 (the hardware's setting)"},
      {3, {}, true, "sources: none (the hardware's setting)"},
  };
  for (const auto &c : cases) {
    const tool::FanSources sources = tool::fan_sources(catalogue, c.fan);
    EXPECT_EQ(sources.names, c.names) << c.fan;
    EXPECT_EQ(sources.from_hardware, c.from_hardware) << c.fan;
    EXPECT_EQ(tool::fan_sources_words(sources), c.words);
  }
}

}  // namespace
