// Every fault the board can raise under a check, an update or a read-back,
// met one at a time: the call ends in bounded board time with the status
// of that failure, leaves nothing open beyond what the capsule service
// keeps, corrupts nothing, and the next call on the healed board behaves
// as on a fresh library.
#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <span>
#include <string>

#include "flash_board.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/nvram.h"

namespace flash_test {
namespace {

constexpr std::uint32_t kFlashAccessFailed = 0x80000020;
constexpr std::uint32_t kFlashWriteFailed = 0x80000030;
constexpr std::uint32_t kCapsuleLoadFailed = 0x80001001;
constexpr std::uint32_t kSecurityFailed = 0x80001002;
constexpr char kDriverError[] = "Driver shell error.";
constexpr char kWriteError[] = "BIOS update failed: flash erase or write error.";
constexpr char kSecureLoadError[] = "Failed to securely load BIOS.";
constexpr char kSecurityError[] = "Security verification failed.";
constexpr char kValidated[] = "Image validation sucessfully completed. ";
constexpr char kUpdated[] = "BIOS update successfully completed. ";
constexpr char kImageRead[] = "Image read successfully completed.";

// No call waits on the board's clock for long: a second is far beyond any.
constexpr std::uint64_t kBoardTimeBound = 1000;
// A validation pass of mode 0 over the reference image counts these blocks.
constexpr std::int32_t kValidationBlocks = 2772;
constexpr std::uint32_t kBlockSize = sim::kFlashBlockSize;
// The update's image differs from the flash in one byte of region 4, so
// that region is written besides regions 6 and 10.
constexpr std::uint32_t kChangedOffset = 0x590010;
constexpr std::uint32_t kChangedBlock = 0x590000;
// The 300th write of that update: region 4's 256, then region 6 from
// 0x530000 on.
constexpr std::uint32_t kThreeHundredthWriteBlock = 0x530000 + 43 * kBlockSize;
constexpr std::uint32_t kNoBlock = 0xFFFFFFFF;

enum class Operation { kCheck, kUpdate, kReadBack };

// What the capsule service keeps for the life of the library: with the
// firmware's records, the lookup's FADT buffer and its four mappings
// besides the four buffers; without, the four buffers it allocated.
struct Kept {
  std::size_t allocations;
  std::size_t mappings;
};
constexpr Kept kKeptWithRecords{1, 8};
constexpr Kept kKeptWithOwnBuffers{4, 4};

using Knob = std::function<void(sim::Board &)>;

struct Cell {
  std::string name;
  Operation operation;
  bool records_named;
  // The faulted call follows a healthy check, as in a tool's run.
  bool after_check;
  Knob fault;
  Knob heal;  // undoes a lasting knob; none for one that fires once
  std::uint32_t status;
  std::string message;
  // The one block the fault may leave unlike the image the call wrote, or
  // kNoBlock when the flash must stay as it was.
  std::uint32_t failed_block = kNoBlock;
};

const char *OperationName(Operation operation) {
  switch (operation) {
    case Operation::kCheck:
      return "check";
    case Operation::kUpdate:
      return "update";
    case Operation::kReadBack:
      return "read-back";
  }
  return "";
}

Knob FailMapping(unsigned n) {
  return [n](sim::Board &board) { board.faults().fail_nth_mapping(n); };
}
Knob FailAllocation(unsigned n) {
  return [n](sim::Board &board) { board.faults().fail_nth_allocation(n); };
}

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  const auto add = [&cells](Cell cell) {
    cell.name = std::string(OperationName(cell.operation)) + ", " + cell.name;
    cells.push_back(std::move(cell));
  };
  // A first open maps the two windows, the lookup's FADT buffer, the DSDT's
  // header, the DSDT and the record, the four capsule buffers, the flash
  // data buffer and the request (12); the check then maps the store
  // merge's scratch (13). A later open maps only the windows and the two
  // flash buffers, the update then the scratch (5).
  for (unsigned n = 1; n <= 13; ++n) {
    add({"mapping " + std::to_string(n) + " refused",
         Operation::kCheck,
         true,
         false,
         FailMapping(n),
         {},
         kFlashAccessFailed,
         kDriverError});
  }
  for (unsigned n = 1; n <= 12; ++n) {
    add({"mapping " + std::to_string(n) + " refused",
         Operation::kReadBack,
         true,
         false,
         FailMapping(n),
         {},
         kFlashAccessFailed,
         kDriverError});
  }
  for (unsigned n = 1; n <= 5; ++n) {
    add({"mapping " + std::to_string(n) + " refused",
         Operation::kUpdate,
         true,
         true,
         FailMapping(n),
         {},
         kFlashAccessFailed,
         kDriverError});
  }
  // With the firmware's records a check allocates the lookup's FADT buffer
  // and the scratch; without, the FADT buffer, the four capsule buffers,
  // the two flash buffers and the scratch.
  for (unsigned n = 1; n <= 2; ++n) {
    add({"allocation " + std::to_string(n) + " refused",
         Operation::kCheck,
         true,
         false,
         FailAllocation(n),
         {},
         kFlashAccessFailed,
         kDriverError});
  }
  for (unsigned n = 1; n <= 8; ++n) {
    add({"own buffers, allocation " + std::to_string(n) + " refused",
         Operation::kCheck,
         false,
         false,
         FailAllocation(n),
         {},
         kFlashAccessFailed,
         kDriverError});
  }
  for (unsigned n = 1; n <= 3; ++n) {
    add({"own buffers, allocation " + std::to_string(n) + " refused",
         Operation::kUpdate,
         false,
         true,
         FailAllocation(n),
         {},
         kFlashAccessFailed,
         kDriverError});
  }
  add({"scratch allocation refused",
       Operation::kUpdate,
       true,
       true,
       FailAllocation(1),
       {},
       kFlashAccessFailed,
       kDriverError});

  const Knob chunk_refused_first = [](sim::Board &board) {
    board.firmware().capsule_service().refuse_nth_chunk(1);
  };
  const Knob chunk_refused_last = [](sim::Board &board) {
    board.firmware().capsule_service().refuse_nth_chunk(257);
  };
  add({"first chunk refused",
       Operation::kCheck,
       true,
       false,
       chunk_refused_first,
       {},
       kCapsuleLoadFailed,
       kSecureLoadError});
  add({"last chunk refused",
       Operation::kCheck,
       true,
       false,
       chunk_refused_last,
       {},
       kCapsuleLoadFailed,
       kSecureLoadError});

  const Knob refuse_methods = [](sim::Board &board) { board.firmware().capsule_service().refuse_methods(); };
  const Knob accept_methods = [](sim::Board &board) { board.firmware().capsule_service().accept_methods(); };
  add({"method refused", Operation::kCheck, true, false, refuse_methods, accept_methods, kSecurityFailed,
       kSecurityError});
  add({"method refused", Operation::kUpdate, true, true, refuse_methods, accept_methods, kSecurityFailed,
       kSecurityError});

  const Knob capsule_unanswered = [](sim::Board &board) {
    board.firmware().capsule_service().set_unanswered(true);
  };
  const Knob capsule_answers = [](sim::Board &board) {
    board.firmware().capsule_service().set_unanswered(false);
  };
  add({"capsule service SMIs unanswered", Operation::kCheck, true, true, capsule_unanswered, capsule_answers,
       kCapsuleLoadFailed, kSecureLoadError});
  add({"capsule service SMIs unanswered", Operation::kUpdate, true, true, capsule_unanswered, capsule_answers,
       kSecurityFailed, kSecurityError});

  const Knob flash_unanswered = [](sim::Board &board) {
    board.firmware().flash_service().set_unanswered(true);
  };
  const Knob flash_answers = [](sim::Board &board) {
    board.firmware().flash_service().set_unanswered(false);
  };
  add({"flash service SMIs unanswered", Operation::kUpdate, true, true, flash_unanswered, flash_answers,
       kFlashWriteFailed, kWriteError});
  add({"flash service SMIs unanswered", Operation::kReadBack, true, false, flash_unanswered, flash_answers, 0,
       kImageRead});

  const auto erase_fails = [](unsigned n) {
    return [n](sim::Board &board) { board.firmware().flash_service().fail_nth_erase(n); };
  };
  const auto write_fails = [](unsigned n) {
    return [n](sim::Board &board) { board.firmware().flash_service().fail_nth_write(n); };
  };
  add({"erase 1 fails (the early erase at 0x500000)",
       Operation::kUpdate,
       true,
       true,
       erase_fails(1),
       {},
       kFlashWriteFailed,
       kWriteError,
       0x500000});
  add({"erase 97 fails (region 4's first block)",
       Operation::kUpdate,
       true,
       true,
       erase_fails(97),
       {},
       kFlashWriteFailed,
       kWriteError,
       kChangedBlock});
  add({"write 1 fails (region 4's first block)",
       Operation::kUpdate,
       true,
       true,
       write_fails(1),
       {},
       kFlashWriteFailed,
       kWriteError,
       kChangedBlock});
  add({"write 300 fails (in region 6)",
       Operation::kUpdate,
       true,
       true,
       write_fails(300),
       {},
       kFlashWriteFailed,
       kWriteError,
       kThreeHundredthWriteBlock});
  return cells;
}

// The 4 KB blocks in which the flash differs from the image.
std::vector<std::uint32_t> DifferingBlocks(std::span<const std::uint8_t> flash, const std::uint8_t *image) {
  std::vector<std::uint32_t> blocks;
  for (std::uint32_t offset = 0; offset < flash.size(); offset += kBlockSize) {
    if (std::memcmp(flash.data() + offset, image + offset, kBlockSize) != 0) blocks.push_back(offset);
  }
  return blocks;
}

// One test per cell, so that the cells share out the machine.
class FaultMatrix : public FlashBoardTest, public testing::WithParamInterface<std::size_t> {
 protected:
  std::uint32_t Run(Operation operation) {
    switch (operation) {
      case Operation::kCheck:
        return Check();
      case Operation::kUpdate:
        return Update();
      case Operation::kReadBack: {
        std::fill(ReadBack().begin(), ReadBack().end(), std::uint8_t{0});
        std::uint32_t size = static_cast<std::uint32_t>(ReadBack().size());
        return library().get_image(ReadBack().data(), &size);
      }
    }
    return 0;
  }

  // The cell's board with a fresh library, brought to where the fault meets it.
  void Prepare(const Cell &cell) {
    Start(sim::Scenario{.flash_record_name = cell.records_named, .variable_record_name = cell.records_named});
    if (cell.operation == Operation::kReadBack) capsule_service().remove();
    rom()[kChangedOffset] ^= 0xFF;
    if (cell.after_check) {
      ASSERT_EQ(Check(), 0u);
    }
  }

  // The healthy call after the fault, as a fresh library's.
  void ExpectAsOnAFreshLibrary(const Cell &cell) {
    EXPECT_EQ(Run(cell.operation), 0u) << "the call after the fault";
    switch (cell.operation) {
      case Operation::kCheck:
        EXPECT_EQ(library().message(), kValidated);
        EXPECT_EQ(library().block_count(), kValidationBlocks);
        break;
      case Operation::kUpdate:
        EXPECT_EQ(library().message(), kUpdated);
        EXPECT_THAT(DifferingBlocks(flash().contents(), rom()), testing::IsEmpty());
        break;
      case Operation::kReadBack:
        EXPECT_EQ(library().message(), kImageRead);
        EXPECT_TRUE(std::ranges::equal(ReadBack(), flash().contents()));
        break;
    }
    const Kept kept = cell.records_named ? kKeptWithRecords : kKeptWithOwnBuffers;
    const sim::LeakReport open = board().leaks();
    EXPECT_EQ(open.allocations.size(), kept.allocations) << open;
    EXPECT_EQ(open.mappings.size(), kept.mappings) << open;
  }

  // The image read back, in one buffer for the process as the capsule is.
  static std::vector<std::uint8_t> &ReadBack() {
    static std::vector<std::uint8_t> buffer(sim::kFlashSize);
    return buffer;
  }
};

TEST_P(FaultMatrix, EveryFaultEndsWithItsStatusAndLeavesTheNextCallAsOnAFreshLibrary) {
  const Cell cell = Cells()[GetParam()];
  SCOPED_TRACE(cell.name);
  Prepare(cell);
  static std::vector<std::uint8_t> flash_before;
  flash_before.assign(flash().contents().begin(), flash().contents().end());
  const auto nvram_before = board().firmware().nvram().variables();
  cell.fault(board());
  const std::uint64_t start = board().clock().now();

  EXPECT_EQ(Run(cell.operation), cell.status);
  EXPECT_EQ(library().message(), cell.message);
  EXPECT_LT(board().clock().now() - start, kBoardTimeBound);
  EXPECT_TRUE(board().firmware().nvram().variables() == nvram_before) << "NVRAM changed";
  if (cell.failed_block == kNoBlock) {
    EXPECT_TRUE(std::ranges::equal(flash().contents(), flash_before)) << "the flash changed";
  } else {
    const std::vector<std::uint32_t> differing = DifferingBlocks(flash().contents(), rom());
    EXPECT_TRUE(differing.empty() || differing == std::vector<std::uint32_t>{cell.failed_block})
        << differing.size() << " blocks unlike the image, the first at 0x" << std::hex
        << (differing.empty() ? 0 : differing.front());
  }

  if (cell.heal) cell.heal(board());
  ExpectAsOnAFreshLibrary(cell);
}

// A cell's test is named after it: "check, a refused mapping 3" becomes
// "check_a_refused_mapping_3".
std::string TestName(const testing::TestParamInfo<std::size_t> &info) {
  const std::vector<Cell> cells = Cells();
  std::string name;
  for (const char c : cells[info.param].name) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name + "_" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrix, testing::Range<std::size_t>(0, Cells().size()), TestName);

}  // namespace
}  // namespace flash_test
