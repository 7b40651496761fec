// The PCI configuration window, read and written through mappings as a
// library reaches it.
#include <gmock/gmock.h>

#include "board_test.h"

namespace sim_test {
namespace {

constexpr std::uint64_t kWindow = 0xC0000000;
constexpr std::uint64_t kSmbusSpace = kWindow | 31 << 15 | 4 << 12;
constexpr std::uint64_t kAbsentSpace = kWindow | 1 << 15;  // 0:1.0

class PciWindowTest : public FirmwareBoardTest {
 protected:
  static sim::PciConfigWindow &pci() { return board().devices().chipset().pci(); }
};

TEST_F(PciWindowTest, AddressesSelectBusDeviceFunctionAndRegister) {
  struct Case {
    std::uint64_t address;
    std::uint8_t width;
    std::uint32_t value;
  };
  const Case cases[] = {
      {kWindow, 2, 0x8086},                       // host bridge vendor
      {kWindow | 2 << 15, 4, 0x00008086},         // graphics vendor, device 0
      {kWindow + 0x0B, 1, 0x06},                  // host bridge class: bridge
      {kWindow | 2 << 15 | 0x0B, 1, 0x03},        // graphics class: display
      {kWindow + 0x54, 4, 0x11},                  // host bridge and graphics enabled
      {kSmbusSpace + 0x20, 4, 0xEFA1},            // SMBus base with the I/O space bit
      {kSmbusSpace + 0x20, 2, 0xEFA1},            //
      {kSmbusSpace + 0x21, 1, 0xEF},              //
      {kSmbusSpace + 0x0A, 2, 0x0C05},            // SMBus class and subclass
      {kAbsentSpace, 4, 0xFFFFFFFF},              // no device 1
      {kWindow | 31 << 15 | 3 << 12, 2, 0xFFFF},  // no function 0:31.3
      {kWindow | 1 << 20, 1, 0xFF},               // nothing on bus 1
      {kWindow + 0x0FFC, 4, 0},                   // the last dword of a present space
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " width " << int{c.width});
    EXPECT_EQ(read_physical(c.address, c.width), c.value);
  }
}

TEST_F(PciWindowTest, WritesOfEveryWidthUpdateThePresentFunction) {
  struct Case {
    std::uint16_t reg;
    std::uint8_t width;
    std::uint32_t value;
  };
  const Case cases[] = {{0x60, 1, 0xA5}, {0x62, 2, 0xBEEF}, {0x64, 4, 0x12345678}, {0xFFC, 4, 0xCAFEF00D}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.reg << " width " << int{c.width});
    write_physical(kWindow + c.reg, c.width, c.value);
    EXPECT_EQ(read_physical(kWindow + c.reg, c.width), c.value);
    EXPECT_EQ(pci().register_value(sim::kHostBridge, c.reg, c.width), c.value);
  }
  EXPECT_EQ(pci().register_value(sim::kHostBridge, 0x60, 4), 0xBEEF00A5u) << "neighbours kept";
}

TEST_F(PciWindowTest, AnAbsentFunctionReadsAllOnesAndIgnoresWrites) {
  write_physical(kAbsentSpace + 0x10, 4, 0x12345678);
  EXPECT_EQ(read_physical(kAbsentSpace + 0x10, 4), 0xFFFFFFFFu);
  EXPECT_FALSE(pci().present({0, 1, 0}));
  EXPECT_EQ(pci().register_value({0, 1, 0}, 0x10, 4), 0xFFFFFFFFu);
}

TEST_F(PciWindowTest, OneMappingOfTheWholeBusSeesEveryFunctionInPlace) {
  XELT_HANDLE handle = nullptr;
  auto *bus = static_cast<std::uint8_t *>(MapPhysToLin(kWindow, 0x100000, &handle));
  ASSERT_NE(bus, nullptr);
  EXPECT_THAT(std::vector<std::uint8_t>(bus, bus + 2), testing::ElementsAre(0x86, 0x80));
  EXPECT_THAT(std::vector<std::uint8_t>(bus + 0x8000, bus + 0x8002), testing::ElementsAre(0xFF, 0xFF));
  EXPECT_THAT(std::vector<std::uint8_t>(bus + 0xFC020, bus + 0xFC022), testing::ElementsAre(0xA1, 0xEF));
  bus[0x0FFF] = 0x5A;  // one run of changed bytes across the end of the host bridge's space
  bus[0x1000] = 0x5A;
  UnmapPhysicalMemory(handle, bus);
  EXPECT_EQ(pci().register_value(sim::kHostBridge, 0x0FFF, 1), 0x5Au);
  EXPECT_EQ(read_physical(kWindow + 0x1000, 1), 0xFFu) << "0:0.1 is absent";
}

}  // namespace
}  // namespace sim_test
