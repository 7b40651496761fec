// The flash and variable requests with arguments the sequence never uses:
// ranges that end inside a block, names longer than the firmware's buffer,
// every status code the variable service answers.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "flash_board.h"
#include "sim/firmware/nvram.h"
#include "tests/loaded_module.h"

namespace flash_test {
namespace {

class Probe {
 public:
  template <typename Fn>
  Fn *get(const char *name) const {
    Fn *found = module_.find<Fn>(name);
    EXPECT_NE(found, nullptr) << FLASH_PROTOCOL_PROBE_PATH << " exports no " << name;
    return found;
  }

 private:
  tests::LoadedModule module_{FLASH_PROTOCOL_PROBE_PATH};
};

// The same sixteen bytes the probe passes as 1 to 16. The first three fields are stored low byte
// first, so 0x04030201 becomes 1, 2, 3, 4 and 0x0605 becomes 5, 6.
const sim::Guid kProbeGuid = sim::make_guid(0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16});

class FlashProtocolTest : public FlashBoardTest {
 protected:
  void SetUp() override {
    FlashBoardTest::SetUp();
    probe_.emplace();
  }
  std::uint64_t SetVariable(bool open, const std::u16string &name, const std::vector<std::uint8_t> &data) {
    return probe_->get<std::uint64_t(bool, const char16_t *, std::uint32_t, const void *)>(
        "probe_set_variable")(open, name.c_str(), static_cast<std::uint32_t>(data.size()), data.data());
  }
  const Probe &probe() const { return *probe_; }

 private:
  // Optional so that the load waits for SetUp. The library is unloaded when the fixture is
  // destroyed, which comes after TearDown.
  std::optional<Probe> probe_;
};

// 0x1800 bytes from 0x300000 make one block of 0x1000 and a rest of 0x800 at 0x301000. Each is
// erased, then written, with the same offset and size.
TEST_F(FlashProtocolTest, ARangeEndingInsideABlockEndsWithAShorterBlock) {
  ASSERT_EQ(probe().get<std::uint32_t(std::uint32_t, std::uint64_t)>("probe_flash_access_open")(
                0, ProgressRecorder::callback()),
            0u);
  probe().get<void()>("probe_begin")();
  // Zeros, so that programmed bytes can be told from erased ones, which read 0xFF.
  const std::vector<std::uint8_t> source(0x1800, 0x00);
  probe().get<int(std::uint32_t, const unsigned char *, std::uint32_t)>("probe_program_range")(
      0x300000, source.data(), 0x1800);
  probe().get<void()>("probe_end")();
  probe().get<void()>("probe_flash_access_close")();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> requests;  // offset, size of each erase and write
  for (const Progress &report : ProgressRecorder::reports()) {
    if (report.request == sim::kSmiFlashErase || report.request == sim::kSmiFlashWrite) {
      requests.emplace_back(report.offset, report.size);
    }
  }
  using Block = std::pair<std::uint32_t, std::uint32_t>;
  EXPECT_THAT(requests, testing::ElementsAre(Block{0x300000, 0x1000}, Block{0x300000, 0x1000},
                                             Block{0x301000, 0x800}, Block{0x301000, 0x800}));
  EXPECT_EQ(flash().bytes()[0x3017FF], 0x00);
  EXPECT_EQ(flash().bytes()[0x301800], 0xFF) << "the chip erased the whole last block";
  EXPECT_TRUE(board().leaks().allocations.size() == 1) << board().leaks();
}

TEST_F(FlashProtocolTest, ANameLongerThanTheBufferIsCutTo255Units) {
  const std::u16string name(300, u'N');
  EXPECT_EQ(SetVariable(true, name, {0x5A}), 0u);
  // The stored bytes are checked as well because the probe also returns 0 when the service does
  // not open.
  EXPECT_EQ(board().firmware().nvram().bytes({std::u16string(255, u'N'), kProbeGuid}),
            std::vector<std::uint8_t>{0x5A});
}

// All 64 bits set cannot be confused with 0, the result of a successful set.
TEST_F(FlashProtocolTest, AClosedServiceAnswersAllOnesWithoutARequest) {
  EXPECT_EQ(SetVariable(false, u"Flag", {1}), ~std::uint64_t{0});
  EXPECT_EQ(CountSmi(sim::kSmiVariableService), 0u);
}

// The result is not just the code without its top bit: 0x82 gives 2, but 0x86 gives 3 and 0x99
// gives 0x15, so each code needs a row of its own.
TEST_F(FlashProtocolTest, FirmwareStatusCodesMapToTheirResults) {
  const std::pair<std::uint8_t, std::uint64_t> cases[] = {
      {0x82, 0x8000000000000002}, {0x85, 0x8000000000000005}, {0x86, 0x8000000000000003},
      {0x87, 0x8000000000000007}, {0x8E, 0x800000000000000E}, {0x99, 0x8000000000000015},
  };
  for (const auto &[code, result] : cases) {
    SCOPED_TRACE(int{code});
    variable_service().fail_requests(code);
    EXPECT_EQ(SetVariable(true, u"Flag", {1}), result);
  }
  EXPECT_TRUE(board().leaks().empty()) << board().leaks();
}

}  // namespace
}  // namespace flash_test
