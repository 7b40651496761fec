// The firmware's variable handler, driven as a library drives it: a request
// written into the mailbox, 0x90 written to the SMI command port, the
// answer read back from the mailbox.
#include <gmock/gmock.h>

#include <cstring>
#include <map>
#include <string>

#include "board_test.h"
#include "contract/driver.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Sends get and set requests to the firmware's variable handler and checks what it answers, what
// it stores and what it records as errors. Requests pass through `send`, which fills the mailbox,
// raises the SMI and picks up the answer; `get` and `set` wrap it. The fixture's `nvram` reaches
// the store without the mailbox, so tests can prepare variables and check the handler's work
// independently of its answers. Refusals show up in `errors`, which tests of valid requests expect
// to be empty.
constexpr std::uint32_t kGet = 0x80000006;
constexpr std::uint32_t kSet = 0x80000007;

// The defaults make a one-byte get at offset 0. Offset and width count bytes within the variable's
// data.
struct Request {
  sim::VariableName variable;
  std::uint32_t offset = 0;
  std::uint32_t width = 1;
  std::uint32_t value = 0;
  std::uint32_t command = kGet;
};

// Copies in the host's byte order and checks no bounds: the caller keeps `offset` + 4 within the
// span.
void put_dword(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Lays the request out in the mailbox, raises the SMI and gives back the
// value word of the answer.
std::uint32_t send(const Request &request) {
  // A view of the board's RAM, not a copy, so the answer can be read through it after the SMI. The
  // layout is offset at 0, width at 4, value at 8, command at 12, GUID at 16 and name from 32,
  // which leaves 240 bytes, or 119 UTF-16 characters and a terminator.
  std::span<std::uint8_t> mailbox = sim::board().memory().ram_bytes(sim::kMailboxAddress, 272);
  // Clearing first gives the name its terminating zero and removes the tail of a longer name from
  // an earlier request.
  std::fill(mailbox.begin(), mailbox.end(), 0);
  put_dword(mailbox, 0, request.offset);
  put_dword(mailbox, 4, request.width);
  put_dword(mailbox, 8, request.value);
  put_dword(mailbox, 12, request.command);
  std::copy(request.variable.guid.bytes.begin(), request.variable.guid.bytes.end(), mailbox.begin() + 16);
  // UTF-16 with the low byte first: "S" (0x0053) goes in as 0x53, 0x00. The length is not checked
  // against the mailbox.
  for (std::size_t i = 0; i < request.variable.name.size(); ++i) {
    mailbox[32 + 2 * i] = static_cast<std::uint8_t>(request.variable.name[i]);
    mailbox[33 + 2 * i] = static_cast<std::uint8_t>(request.variable.name[i] >> 8);
  }
  // The handler has finished when this call returns, so the answer is read at once, without
  // polling.
  SetPortVal(0xB2, 0x90, 1);
  std::uint32_t value = 0;
  // The answer takes the place of the request's value, so a handler that wrote nothing would hand
  // back the value sent.
  std::memcpy(&value, mailbox.data() + 8, sizeof value);
  return value;
}

std::uint32_t get(const sim::VariableName &variable, std::uint32_t offset, std::uint32_t width) {
  return send({variable, offset, width, 0, kGet});
}

// Drops the answer; whether the write took effect is seen in the store or in a later `get`.
void set(const sim::VariableName &variable, std::uint32_t offset, std::uint32_t width, std::uint32_t value) {
  send({variable, offset, width, value, kSet});
}

class VariableHandlerTest : public FirmwareBoardTest {
 protected:
  // Looks the board up on each call, since a test may reset it to another scenario on the way.
  static sim::Nvram &nvram() { return board().firmware().nvram(); }
  static std::vector<std::string> errors() { return board().firmware().errors().entries(); }
};

// The overclocking variables describe the processor (processor_test.cpp).

TEST_F(VariableHandlerTest, BoardShipsItsSetupVariablesZeroedButForItsShippedSettings) {
  const std::pair<sim::VariableName, std::size_t> variables[] = {
      {{u"Setup", sim::kBoardSetupGuid}, 4096},
      {{u"ZoviBreezoSetupData", sim::kBoardSetupGuid}, 4096},
      {{u"ZoviFanSetupFeatures", sim::kBoardSetupGuid}, 4096},
      {{u"SetupLedData", sim::kBoardSetupGuid}, 4096},
      {{u"CpuSetup", sim::kCpuSetupGuid}, 4096},
      {{u"PchSetup", sim::kPchSetupGuid}, 4096},
      {{u"SaSetup", sim::kSaSetupGuid}, 4096},
      {{u"OsIndications", sim::kGlobalVariableGuid}, 8},
  };
  struct Shipped {
    std::u16string name;
    std::size_t offset;
    std::uint8_t value;
  };
  // The fans' lowest-speed codes (CPU 3, SYS and AUX1 1) and the drive
  // detected on each fan (PWM, 1); SpeedStep, C-states, ASPM; the LEDs.
  const Shipped shipped[] = {
      {u"ZoviBreezoSetupData", 7, 3},
      {u"ZoviBreezoSetupData", 31, 1},
      {u"ZoviBreezoSetupData", 55, 1},
      {u"ZoviFanSetupFeatures", 0, 1},
      {u"ZoviFanSetupFeatures", 1, 1},
      {u"ZoviFanSetupFeatures", 3, 1},
      {u"CpuSetup", 10, 1},
      {u"CpuSetup", 21, 0xFF},
      {u"CpuSetup", 76, 0xFF},
      {u"PchSetup", 284, 4},
      {u"SetupLedData", 3, 2},
      {u"SetupLedData", 4, 1},
  };
  for (const auto &[variable, size] : variables) {
    SCOPED_TRACE(std::string(variable.name.begin(), variable.name.end()));
    // Expected contents cover the variable's full length, so a wrong size or a stray nonzero byte
    // fails too. `CpuSetup`, for example, becomes 4096 zeros with 1 at offset 10 and 0xFF at 21
    // and 76, while `Setup` matches no shipped entry and stays all zero.
    std::vector<std::uint8_t> expected(size, 0);
    for (const Shipped &byte : shipped) {
      // Matches by name alone, which is enough while the names in `variables` differ from one
      // another.
      if (byte.name == variable.name) expected[byte.offset] = byte.value;
    }
    std::optional<std::vector<std::uint8_t>> bytes = nvram().bytes(variable);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, expected);
  }
}

// The GUID is 8BE4DF61-93CA-11D2-AA0D-00E098032B8C. Its first three fields are stored low byte
// first, the last eight bytes in the order written.
TEST_F(VariableHandlerTest, GlobalVariableGuidHasTheStandardByteLayout) {
  EXPECT_THAT(sim::kGlobalVariableGuid.bytes, ElementsAre(0x61, 0xDF, 0xE4, 0x8B, 0xCA, 0x93, 0xD2, 0x11,
                                                          0xAA, 0x0D, 0x00, 0xE0, 0x98, 0x03, 0x2B, 0x8C));
}

TEST_F(VariableHandlerTest, GetAnswersTheFieldZeroExtended) {
  nvram().define(sim::kSetupVariable, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
  struct Case {
    std::uint32_t offset, width, answer;
  };
  // Fields are little-endian and need no alignment: two bytes at offset 1 are 0x22, 0x33 and read
  // as 0x3322. The last row reads the variable's final byte.
  const Case cases[] = {{0, 1, 0x11}, {1, 2, 0x3322}, {2, 4, 0x66554433}, {5, 1, 0x66}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(get(sim::kSetupVariable, c.offset, c.width), c.answer);
  }
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(VariableHandlerTest, AFirmwareThatLeavesGarbageAnswersAllOnesAboveTheFieldsWidth) {
  // Has to come before `define`, so that the variable is set up on the board with this scenario.
  sim::reset_board(sim::Scenario{.variable_answer = sim::VariableAnswer::kGarbageAboveWidth});
  nvram().define(sim::kSetupVariable, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
  struct Case {
    std::uint32_t offset, width, answer;
  };
  // One byte 0x11 comes back as 0xFFFFFF11; a four-byte field fills the answer and leaves no room
  // for garbage.
  const Case cases[] = {{0, 1, 0xFFFFFF11}, {1, 2, 0xFFFF3322}, {2, 4, 0x66554433}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(get(sim::kSetupVariable, c.offset, c.width), c.answer);
  }
  EXPECT_EQ(nvram().read_field(sim::kSetupVariable, 0, 4), 0x44332211u) << "the store is untouched";
}

TEST_F(VariableHandlerTest, SetWritesOnlyTheFieldsBytes) {
  struct Case {
    std::uint32_t offset, width, value;
    std::vector<std::uint8_t> after;
  };
  // The value has more bytes than the narrow fields take, and its low ones are used: 0xABCDEF12 at
  // width 2 stores 0x12, 0xEF and drops 0xCD and 0xAB.
  const Case cases[] = {
      {1, 1, 0xABCDEF12, {0, 0x12, 0, 0, 0, 0}},
      {2, 2, 0xABCDEF12, {0, 0, 0x12, 0xEF, 0, 0}},
      {1, 4, 0xABCDEF12, {0, 0x12, 0xEF, 0xCD, 0xAB, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.width);
    // Zeroed again for each row, so that bytes written by the row before cannot show up in this
    // one.
    nvram().define(sim::kSetupVariable, std::vector<std::uint8_t>(6, 0));
    set(sim::kSetupVariable, c.offset, c.width, c.value);
    EXPECT_EQ(nvram().bytes(sim::kSetupVariable), c.after);
  }
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(VariableHandlerTest, SetThenGetRoundTripsThroughTheMailbox) {
  set(sim::kOsIndicationsVariable, 0, 1, 0x01);
  EXPECT_EQ(get(sim::kOsIndicationsVariable, 0, 1), 0x01u);
  // Reads four bytes where one was set: 0x01 shows that the three neighbours are still zero.
  EXPECT_EQ(nvram().read_field(sim::kOsIndicationsVariable, 0, 4), 0x01u);
}

TEST_F(VariableHandlerTest, RequestsTheStoreCannotServeAreRefusedAndRecorded) {
  // The ranges are just past the end: 5 + 4 and 8 + 1 both reach 9 in an 8-byte variable. The last
  // row would fit, but 3 is not an accepted width.
  const Request refused[] = {
      {{u"NoSuchVariable", sim::kBoardSetupGuid}, 0, 1},
      {{u"Setup", sim::kGlobalVariableGuid}, 0, 1},  // right name, wrong GUID
      {sim::kOsIndicationsVariable, 5, 4},           // runs past the 8 bytes
      {sim::kOsIndicationsVariable, 8, 1},
      {sim::kOsIndicationsVariable, 0, 3},  // not a field width
  };
  for (const Request &request : refused) {
    SCOPED_TRACE(request.offset);
    // A pattern unlike the value sent below, so that even a partial write would be seen.
    nvram().define(sim::kOsIndicationsVariable, std::vector<std::uint8_t>(8, 0x77));
    Request get_request = request;
    // Filled with ones so that the 0 expected next has to come from the handler and cannot be left
    // over from the request.
    get_request.value = 0xFFFFFFFF;
    EXPECT_EQ(send(get_request), 0u);
    Request set_request = request;
    set_request.command = kSet;
    set_request.value = 0x12345678;
    send(set_request);
    EXPECT_EQ(nvram().bytes(sim::kOsIndicationsVariable), std::vector<std::uint8_t>(8, 0x77));
  }
  // Each row sends a get and a set, and both are recorded: 5 rows give 10 errors. The first
  // belongs to the get of the first row.
  EXPECT_THAT(errors(), SizeIs(2 * std::size(refused)));
  EXPECT_THAT(errors().front(), HasSubstr("NoSuchVariable"));
}

// Offset 4 plus width 4 ends exactly at the 8th byte, the largest end that is still accepted.
TEST_F(VariableHandlerTest, LastFieldOfAVariableIsServed) {
  set(sim::kOsIndicationsVariable, 4, 4, 0xCAFEF00D);
  EXPECT_EQ(get(sim::kOsIndicationsVariable, 4, 4), 0xCAFEF00Du);
  EXPECT_THAT(errors(), IsEmpty());
}

// The first request reaches the handler with a command that is neither get nor set; the second
// raises an SMI with another number than 0x90. Exactly these two errors are expected, in this
// order.
TEST_F(VariableHandlerTest, UnknownCommandAndUnhandledSmiAreRecorded) {
  send({sim::kSetupVariable, 0, 1, 0, 0x80000001});
  SetPortVal(0xB2, 0x42, 1);
  EXPECT_THAT(errors(), ElementsAre(HasSubstr("0x80000001"), HasSubstr("0x42")));
}

}  // namespace
}  // namespace sim_test
