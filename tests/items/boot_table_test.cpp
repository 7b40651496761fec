// The whole catalogue across power events, one row per setting the host can
// write with a plain value: a saved value is what the item reads after a
// reset, and an applied one is what the next command reads, until a power
// cycle brings the power-on value back. Which bytes an item stores in and
// which registers it writes are found by writing it, so that the table
// follows the catalogue; the stored settings that no boot applies are
// named below, with the items that read them back from their store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"
#include "sim/board/firmware_boot.h"
#include "sim/board/running_state.h"
#include "sim/chipset/cmos.h"
#include "sim/state/board_directory.h"

namespace {

// What the board keeps across a power cycle.
struct StoredBytes {
  std::map<sim::VariableName, std::vector<std::uint8_t>> variables;
  std::array<std::uint8_t, sim::kCmosSize> cmos{};
};

StoredBytes stored_bytes(sim::Board &board) {
  StoredBytes stored{board.firmware().nvram().variables(), {}};
  for (std::size_t index = 0; index < sim::kCmosSize; ++index)
    stored.cmos[index] = board.devices().cmos().byte(static_cast<std::uint8_t>(index));
  return stored;
}

struct StoredByte {
  std::optional<sim::VariableName> variable;  // none: a CMOS byte
  std::size_t offset;
};

std::vector<StoredByte> changed_bytes(const StoredBytes &before, const StoredBytes &after) {
  std::vector<StoredByte> changed;
  for (const auto &[name, bytes] : after.variables) {
    const auto old = before.variables.find(name);
    for (std::size_t offset = 0; offset < bytes.size(); ++offset) {
      if (old == before.variables.end() || offset >= old->second.size() ||
          old->second[offset] != bytes[offset])
        changed.push_back({name, offset});
    }
  }
  for (std::size_t index = 0; index < sim::kCmosSize; ++index) {
    if (before.cmos[index] != after.cmos[index]) changed.push_back({std::nullopt, index});
  }
  return changed;
}

std::set<std::string> changed_blocks(const sim::RunningState &before, const sim::RunningState &after) {
  std::set<std::string> changed;
  for (const auto &[name, bytes] : after.registers) {
    const auto old = before.registers.find(name);
    if (old == before.registers.end() || old->second != bytes) changed.insert(name);
  }
  return changed;
}

bool boot_applies(const std::vector<StoredByte> &bytes) {
  for (const StoredByte &byte : bytes) {
    if (byte.variable && sim::boot_row_for(*byte.variable, byte.offset) != nullptr) return true;
  }
  return false;
}

// Items whose saved setting reaches no hardware at boot: the board has
// nothing the boot programs from it. They read their value from the store,
// so a reset still reads the saved value.
const std::set<std::string> kSavedWithoutBoot{
    "CPU Fan",
    "Intel(R) SpeedStep(tm)",
    "CPU C states",
    "Package C State Limit",
    "PCI Express Native Power Management",
    "Native ASPM",
    "PCH DMI ASPM",
    "ASPM",
    "DMI ASPM",
    "DMI Gen3 ASPM",
    "PEG - ASPM",
    "Hot Plug 1",
    "Hot Plug 2",
    "Hot Plug 3",
    "Hot Plug 4",
    "Hot Plug 5",
    "Hot Plug 6",
    "Set Power Save C-state",
    "Set Turbo Profile",
    "Dexo Overclocking",
    "Fast Boot",
    "Boot mode afer G3",
    "RGB LED S0 Switch",
    "RGB LED S5 Switch",
};

// An item without a range takes a byte.
constexpr std::int32_t kByteValues = 256;

// Items that read what they read at power-on, whatever they saved.
const std::set<std::string> kReadsOtherThanSaved{"Set Turbo Profile"};

// A compound item's table: three sub-values of seven words (index, value,
// flags, default, minimum, step, count), then the end word.
constexpr std::uint32_t kSubValues = 3;
constexpr std::uint32_t kSubInfoWords = 7;
constexpr std::size_t kSubTableWords = kSubValues * kSubInfoWords + 1;
constexpr std::uint32_t kSubValueWord = 1;
constexpr std::uint32_t kSubCountWord = 6;
constexpr std::uint32_t kSubListEnd = 0xFFFFFFFF;

class BootTableTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::path(testing::TempDir()) / ("boot-table-" + std::to_string(getpid()));
  }
  void TearDown() override {
    library_.reset();
    std::filesystem::remove_all(directory_);
  }

  // A board that has just been powered on, in a directory of its own, with
  // the library loaded on it.
  void PowerOn() {
    library_.reset();
    std::filesystem::remove_all(directory_);
    sim::load_board(directory_);
    library_.emplace(TAVRIN32_PATH);
  }

  // The next command: the board is kept in its directory and loaded from
  // it again, with the library loaded afresh.
  void NextCommand() {
    sim::save_board(directory_);
    library_.reset();
    sim::load_board(directory_);
    library_.emplace(TAVRIN32_PATH);
  }

  // A power event, then the next command.
  void PowerEvent(sim::ResetCause cause) {
    sim::board().reset(cause);
    NextCommand();
  }

  static host::Catalogue &catalogue() { return host::Catalogue::instance(); }

  // The settings of the board as just powered on that take a plain value
  // and read back what was written, each with a value other than its own.
  struct Setting {
    std::string name;
    std::int32_t power_on;
    std::int32_t other;
  };
  std::vector<Setting> PlainSettings() {
    PowerOn();
    std::vector<Setting> settings;
    for (std::size_t position = 0; position < catalogue().size(); ++position) {
      const ITEM_INFO info = catalogue().describe(position);
      if (info.name == nullptr || (info.flags & (ITEM_FLAG_READ_ONLY | ITEM_FLAG_MONITOR)) != 0 ||
          info.count == 1)
        continue;
      const ITEM_STATUS read = catalogue().read(position);
      if ((read.status & STS_SUCCESS) == 0) continue;
      const std::int32_t count = info.count == 0 ? kByteValues : info.count;
      settings.push_back({info.name, read.value, read.value + 1 < count ? read.value + 1 : read.value - 1});
    }
    return settings;
  }

  // The compound settings of the board as just powered on: the items that
  // read as a table of sub-values, each sub-value that has a range with a
  // value other than its own.
  struct SubSetting {
    std::string name;
    std::uint32_t sub;
    std::int32_t power_on;
    std::int32_t other;
  };
  std::vector<SubSetting> CompoundSettings() {
    PowerOn();
    std::vector<SubSetting> settings;
    for (std::size_t position = 0; position < catalogue().size(); ++position) {
      const ITEM_INFO info = catalogue().describe(position);
      if (info.name == nullptr || (info.flags & ITEM_FLAG_READ_ONLY) != 0) continue;
      std::array<std::uint32_t, kSubTableWords> table{};
      const ITEM_STATUS read = catalogue().read(position, table);
      if (read.status != STS_SUCCESS || read.data_size != sizeof table) continue;
      for (std::uint32_t sub = 0; sub < kSubValues; ++sub) {
        const std::uint32_t *words = &table[sub * kSubInfoWords];
        const auto value = static_cast<std::int32_t>(words[kSubValueWord]);
        const auto count = static_cast<std::int32_t>(words[kSubCountWord]);
        if (count < 2) continue;
        settings.push_back({info.name, sub, value, value + 1 < count ? value + 1 : value - 1});
      }
    }
    return settings;
  }
  static std::int32_t ReadSub(const std::string &name, std::uint32_t sub) {
    std::array<std::uint32_t, kSubTableWords> table{};
    catalogue().read(catalogue().position_of(name), table);
    return static_cast<std::int32_t>(table[sub * kSubInfoWords + kSubValueWord]);
  }
  static void WriteSub(const std::string &name, std::uint32_t sub, std::int32_t value) {
    std::array<std::uint32_t, 3> pairs{sub, static_cast<std::uint32_t>(value), kSubListEnd};
    catalogue().write(catalogue().position_of(name), 0, ITEM_REQ_APPLY, pairs);
  }

  static std::int32_t Read(const std::string &name) {
    return catalogue().read(catalogue().position_of(name)).value;
  }
  static void Write(const std::string &name, std::int32_t value, std::uint32_t request) {
    catalogue().write(catalogue().position_of(name), value, request);
  }

 private:
  std::filesystem::path directory_;
  std::optional<host::ItemLibrary> library_;
};

TEST_F(BootTableTest, ASavedSettingIsWhatTheItemReadsAfterAReset) {
  std::set<std::string> saved_without_boot;
  for (const Setting &setting : PlainSettings()) {
    SCOPED_TRACE(setting.name);
    PowerOn();
    const StoredBytes before = stored_bytes(sim::board());
    Write(setting.name, setting.other, ITEM_REQ_SAVE);
    const std::vector<StoredByte> stored = changed_bytes(before, stored_bytes(sim::board()));
    if (stored.empty()) continue;
    if (!boot_applies(stored)) saved_without_boot.insert(setting.name);
    PowerEvent(sim::ResetCause::kWarmReset);
    EXPECT_EQ(Read(setting.name),
              kReadsOtherThanSaved.contains(setting.name) ? setting.power_on : setting.other);
  }
  EXPECT_EQ(saved_without_boot, kSavedWithoutBoot);
}

TEST_F(BootTableTest, AnAppliedSettingStaysUntilAPowerCycle) {
  for (const Setting &setting : PlainSettings()) {
    SCOPED_TRACE(setting.name);
    PowerOn();
    const sim::RunningState before = sim::capture_running_state(sim::board());
    Write(setting.name, setting.other, ITEM_REQ_APPLY);
    if (changed_blocks(before, sim::capture_running_state(sim::board())).empty()) continue;
    NextCommand();
    EXPECT_EQ(Read(setting.name), setting.other);
    PowerEvent(sim::ResetCause::kPowerCycle);
    EXPECT_EQ(Read(setting.name), setting.power_on);
  }
}

TEST_F(BootTableTest, AnAppliedSubValueStaysUntilAPowerCycle) {
  const std::vector<SubSetting> settings = CompoundSettings();
  EXPECT_FALSE(settings.empty());
  for (const SubSetting &setting : settings) {
    SCOPED_TRACE(setting.name + " sub-value " + std::to_string(setting.sub));
    PowerOn();
    WriteSub(setting.name, setting.sub, setting.other);
    NextCommand();
    EXPECT_EQ(ReadSub(setting.name, setting.sub), setting.other);
    PowerEvent(sim::ResetCause::kPowerCycle);
    EXPECT_EQ(ReadSub(setting.name, setting.sub), setting.power_on);
  }
}

// The low-speed switches take their switch and mode bytes in a buffer and
// read back the header's drive, 1 for PWM: DC applied stays DC in the next
// command, and a power cycle brings back the PWM that the shipped board's
// fans were detected with.
TEST_F(BootTableTest, AFanDriveAppliedThroughALowSpeedSwitchStaysUntilAPowerCycle) {
  constexpr std::int32_t kPwm = 1;
  constexpr std::int32_t kDc = 0;
  for (const char *name : {"SYS Fan Low Speed Control Switch", "AUX1 Fan Low Speed Control Switch"}) {
    SCOPED_TRACE(name);
    PowerOn();
    ASSERT_EQ(Read(name), kPwm);
    std::array<std::uint32_t, 5> bytes{};  // switch 0 (off), mode 0 (DC), then room for the item's 18 bytes
    catalogue().write(catalogue().position_of(name), 0, ITEM_REQ_APPLY, bytes);
    NextCommand();
    EXPECT_EQ(Read(name), kDc);
    PowerEvent(sim::ResetCause::kPowerCycle);
    EXPECT_EQ(Read(name), kPwm);
  }
}

}  // namespace
