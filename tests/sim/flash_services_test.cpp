// The firmware's flashing services behind the SMI command port, driven as a
// library drives them: request records in shared memory, their address in
// the registers.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "board_test.h"
#include "sim/firmware/capsule_service.h"
#include "sim/firmware/flash_service.h"
#include "sim/firmware/nvram.h"
#include "sim/firmware/variable_service.h"

namespace sim_test {
namespace {

// Request records are written into simulated RAM at fixed addresses, an SMI is raised by writing a
// command to port 0xB2 with the record's address in the registers, and the firmware's answer is
// read back from the same RAM. A status of zero means success. The fixture's helpers hold the
// record layouts, and the tests compare the answers with the service objects, the flash bytes and
// the error list. Order matters: erase and write need an open session, chunks must follow one
// another from offset 0, and a method is accepted only once a whole capsule is in.
constexpr std::uint64_t kRequest = 0x60000;
constexpr std::uint64_t kData = 0x40000;
constexpr std::uint64_t kChunkHeader = 0x62000;
constexpr std::uint64_t kChunk = 0x10000;
constexpr std::uint64_t kMethod = 0x63000;
constexpr std::uint64_t kPolicy = 0x61000;

class FlashServicesTest : public FirmwareBoardTest {
 protected:
  static sim::FlashService &flash_service() { return board().firmware().flash_service(); }
  static sim::CapsuleService &capsule_service() { return board().firmware().capsule_service(); }
  static std::span<std::uint8_t> ram(std::uint64_t address, std::size_t length) {
    return board().memory().ram_bytes(address, length);
  }
  static void put(std::uint64_t address, std::uint32_t value) {
    std::memcpy(ram(address, 4).data(), &value, 4);
  }

  // Slot 1 carries a 64-bit address, low half in registers[1] and high half in registers[2]. With
  // any other slot only the low 32 bits are passed, so the record must lie below 4 GB.
  static void smi(std::uint8_t command, std::uint64_t address, unsigned slot = 1) {
    std::uint32_t registers[7] = {};
    registers[slot] = static_cast<std::uint32_t>(address);
    if (slot == 1) registers[2] = static_cast<std::uint32_t>(address >> 32);
    SetPortValReg(0xB2, command, 1, registers);
  }

  // A flash request for the block; its status byte.
  static std::uint8_t flash_request(std::uint8_t command, std::uint32_t offset, std::uint32_t size) {
    put(kRequest, static_cast<std::uint32_t>(kData));
    put(kRequest + 4, 0);
    put(kRequest + 8, offset);
    put(kRequest + 12, size);
    // A nonzero preset, so a request the firmware never answers reads as a failure and not as
    // success.
    ram(kRequest + 16, 1)[0] = 0xEE;
    smi(command, kRequest);
    return ram(kRequest + 16, 1)[0];
  }

  static std::uint8_t load_chunk(std::uint32_t offset, const std::vector<std::uint8_t> &bytes) {
    std::memcpy(ram(kChunk, bytes.size()).data(), bytes.data(), bytes.size());
    // Copies the 64-bit constant whole, so the header's first eight bytes hold both halves of the
    // chunk's address.
    std::memcpy(ram(kChunkHeader, 8).data(), &kChunk, 8);
    put(kChunkHeader + 8, offset);
    put(kChunkHeader + 12, static_cast<std::uint32_t>(bytes.size()));
    ram(kChunkHeader + 16, 1)[0] = 1;
    smi(sim::kSmiLoadCapsuleChunk, kChunkHeader);
    return ram(kChunkHeader + 16, 1)[0];
  }

  // The fields sit at odd offsets (method at byte 0, size at 21 to 24, status at 29), which is why
  // put() copies bytes instead of storing through a pointer. Clearing all 34 bytes first keeps the
  // answer to an earlier call out of byte 29.
  static std::uint8_t set_method(std::uint8_t method, std::uint32_t size) {
    auto request = ram(kMethod, 34);
    std::fill(request.begin(), request.end(), 0);
    request[0] = method;
    put(kMethod + 1, 7);
    put(kMethod + 21, size);
    smi(sim::kSmiFlashMethod, kMethod);
    return request[29];
  }

  // A small capsule whose size field names its own length.
  static std::vector<std::uint8_t> small_capsule(std::uint32_t size) {
    std::vector<std::uint8_t> capsule(size, 0x77);
    // The size field takes bytes 24 to 27, so size must be at least 28 or the copy runs past the
    // vector.
    std::memcpy(capsule.data() + 24, &size, 4);
    return capsule;
  }
};

TEST_F(FlashServicesTest, EraseAndWriteAreRefusedOutsideAFlashSession) {
  EXPECT_NE(flash_request(sim::kSmiFlashErase, 0x100000, 0x1000), 0);
  EXPECT_NE(flash_request(sim::kSmiFlashWrite, 0x100000, 0x1000), 0);
  EXPECT_THAT(
      board().firmware().errors().entries(),
      testing::ElementsAre("flash erase outside a flash session", "flash write outside a flash session"));
  // Begin and end use the same record as erase and write, with offset and size zero, and still
  // answer in its status byte.
  EXPECT_EQ(flash_request(sim::kSmiFlashBegin, 0, 0), 0);
  EXPECT_TRUE(flash_service().session_open());
  EXPECT_EQ(flash_request(sim::kSmiFlashEnd, 0, 0), 0);
  EXPECT_FALSE(flash_service().session_open());
}

TEST_F(FlashServicesTest, ABlockIsErasedThenWrittenFromTheDataBuffer) {
  flash_request(sim::kSmiFlashBegin, 0, 0);
  // The write takes its bytes from kData, so the buffer is filled before the requests are sent.
  std::fill_n(ram(kData, 0x1000).begin(), 0x1000, 0x5A);
  EXPECT_EQ(flash_request(sim::kSmiFlashErase, 0x200000, 0x1000), 0);
  EXPECT_EQ(flash_request(sim::kSmiFlashWrite, 0x200000, 0x1000), 0);
  auto block = board().devices().flash().bytes().subspan(0x200000, 0x1000);
  EXPECT_TRUE(std::ranges::all_of(block, [](std::uint8_t byte) { return byte == 0x5A; }));
  EXPECT_THAT(board().log().of<sim::Fault>(), testing::IsEmpty());
}

TEST_F(FlashServicesTest, FailingEraseOrWriteKnobsAnswerWithAStatusAndChangeNothing) {
  flash_request(sim::kSmiFlashBegin, 0, 0);
  // A copy, not a view: the comparison at the end needs the flash as it was before any erase.
  const std::vector<std::uint8_t> before(board().devices().flash().bytes().begin(),
                                         board().devices().flash().bytes().end());
  // The knobs count calls from one and hit a single call: the erase at 0x300000 passes and the one
  // at 0x301000 fails, while the first write fails and the same write repeated succeeds.
  flash_service().fail_nth_erase(2);
  flash_service().fail_nth_write(1);
  EXPECT_EQ(flash_request(sim::kSmiFlashErase, 0x300000, 0x1000), 0);
  EXPECT_NE(flash_request(sim::kSmiFlashErase, 0x301000, 0x1000), 0);
  EXPECT_NE(flash_request(sim::kSmiFlashWrite, 0x300000, 0x1000), 0);
  EXPECT_EQ(flash_request(sim::kSmiFlashWrite, 0x300000, 0x1000), 0);
  auto now = board().devices().flash().bytes();
  EXPECT_TRUE(std::equal(now.begin() + 0x301000, now.begin() + 0x302000, before.begin() + 0x301000));
}

TEST_F(FlashServicesTest, CapsuleMustArriveWholeAndInOrder) {
  const std::vector<std::uint8_t> capsule = small_capsule(0x18000);
  EXPECT_EQ(load_chunk(0, {capsule.begin(), capsule.begin() + 0x10000}), 0);
  EXPECT_FALSE(capsule_service().capsule_complete());
  // Only 0x10000 of 0x18000 bytes are in. The refusal must not disturb the partial capsule, since
  // the next chunk continues at 0x10000.
  EXPECT_NE(set_method(2, 0x18000), 0) << "no whole capsule yet";
  EXPECT_EQ(load_chunk(0x10000, {capsule.begin() + 0x10000, capsule.end()}), 0);
  EXPECT_TRUE(capsule_service().capsule_complete());
  EXPECT_EQ(capsule_service().capsule(), capsule);
  EXPECT_EQ(set_method(4, 0x18000), 0);
  EXPECT_EQ(capsule_service().accepted_method(), 4);

  // A chunk at offset 0 starts over, even after a complete capsule. The next offset due is then
  // 0x10000, so 0x8000 is refused.
  EXPECT_EQ(load_chunk(0, {capsule.begin(), capsule.begin() + 0x10000}), 0);
  EXPECT_NE(load_chunk(0x8000, {capsule.begin(), capsule.begin() + 0x10000}), 0) << "out of order";
  EXPECT_FALSE(capsule_service().capsule_complete());
}

TEST_F(FlashServicesTest, RefusalKnobsOfTheCapsuleService) {
  const std::vector<std::uint8_t> capsule = small_capsule(0x8000);
  capsule_service().refuse_nth_chunk(1);
  EXPECT_NE(load_chunk(0, capsule), 0);
  // The knob spends itself on one chunk, and the refused chunk leaves nothing behind, so the same
  // chunk at offset 0 is taken.
  EXPECT_EQ(load_chunk(0, capsule), 0);
  capsule_service().refuse_methods();
  EXPECT_NE(set_method(2, 0x8000), 0);
  EXPECT_EQ(capsule_service().accepted_method(), std::nullopt);
}

TEST_F(FlashServicesTest, PolicyReportsTheCapsuleServiceUnlessItIsRemoved) {
  smi(sim::kSmiFlashPolicy, kPolicy);
  EXPECT_THAT(std::vector<std::uint8_t>(ram(kPolicy, 2).begin(), ram(kPolicy, 2).end()),
              testing::Each(testing::Ne(0)));
  // Cleared by hand, so that zeros after the second SMI show that nothing wrote to the policy
  // bytes.
  std::fill_n(ram(kPolicy, 2).begin(), 2, 0);
  capsule_service().remove();
  smi(sim::kSmiFlashPolicy, kPolicy);
  EXPECT_THAT(std::vector<std::uint8_t>(ram(kPolicy, 2).begin(), ram(kPolicy, 2).end()), testing::Each(0));
  EXPECT_THAT(board().firmware().errors().entries(), testing::ElementsAre("no handler for SMI 0x1E"));
}

TEST_F(FlashServicesTest, VariableServiceSetsTheNamedVariable) {
  constexpr std::uint64_t kHeader = 0x64000, kVariable = 0x65000, kName = 0x66000, kValue = 0x20000;
  const sim::Guid guid = sim::make_guid(0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16});
  std::memcpy(ram(kVariable, 16).data(), guid.bytes.data(), 16);
  // The variable record starts with the 16-byte GUID and then holds 32-bit words: name address at
  // 16, value length at 24, value address at 28.
  put(kVariable + 16, kName);
  put(kVariable + 20, 7);
  put(kVariable + 24, 2);
  put(kVariable + 28, kValue);
  const char16_t name[] = u"Flag";
  // sizeof counts the terminating null, so ten bytes are copied for the four letters.
  std::memcpy(ram(kName, sizeof name).data(), name, sizeof name);
  ram(kValue, 2)[0] = 0xAB;
  ram(kValue, 2)[1] = 0xCD;
  // The shift binds before the or, giving 0x3EF: byte 0 is 0xEF and byte 1 is 3. Byte 0 starts
  // nonzero, so finding zero there later shows that the service answered.
  put(kHeader, 3 << 8 | 0xEF);
  put(kHeader + 4, kVariable);
  smi(sim::kSmiVariableService, kHeader, 4);
  EXPECT_EQ(ram(kHeader, 1)[0], 0) << "acknowledged";
  EXPECT_EQ(ram(kHeader + 24, 1)[0], 0) << "done";
  EXPECT_EQ(board().firmware().nvram().bytes({u"Flag", guid}), (std::vector<std::uint8_t>{0xAB, 0xCD}));
}

}  // namespace
}  // namespace sim_test
