// SEG32_CALLBACK hands the progress record to the caller's function.
#include <gmock/gmock.h>

#include "board_test.h"
#include "contract/driver.h"
#include "sim/exports/progress_callback.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ProgressCallbackTest = BoardTest;

// The callback is given nothing but the record, so what it saw has to be kept outside it; each
// test clears this first.
std::vector<void *> records_seen;

void TAVRIN_STDCALL note_progress(void *record) {
  records_seen.push_back(record);
  std::uint32_t value = 0;
  GetPortVal(0x80, &value, 1);  // the callback may use the driver itself
}

std::uint64_t callback_value(sim::ProgressCallbackFn function) {
  // Going through uintptr_t keeps the conversion valid at either pointer size; a 32-bit address is
  // widened with zeros.
  return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(function));
}

TEST_F(ProgressCallbackTest, CallsTheFunctionAtTheCallbackValueWithTheRecord) {
  records_seen.clear();
  std::uint8_t record[17] = {};
  SEG32_CALLBACK(callback_value(&note_progress), record);
  // Compares addresses: the function must get the caller's own buffer, not a copy.
  EXPECT_THAT(records_seen, ElementsAre(record));
  // The call is logged before the function runs, so the function's port read comes second.
  EXPECT_THAT(board().log().entries(),
              ElementsAre(sim::Access{sim::ProgressCall{callback_value(&note_progress)}},
                          sim::Access{sim::PortRead{0x80, 1, 0xFF}}));
}

TEST_F(ProgressCallbackTest, ZeroIsNoFunctionAndAFault) {
  records_seen.clear();
  std::uint8_t record[17] = {};
  SEG32_CALLBACK(0, record);
  EXPECT_THAT(records_seen, IsEmpty());
  // A zero value leaves a fault in place of a progress call, not beside one.
  EXPECT_THAT(board().log().of<sim::ProgressCall>(), IsEmpty());
  EXPECT_EQ(board().log().of<sim::Fault>().size(), 1u);
}

}  // namespace
}  // namespace sim_test
