// Every fault the board can raise under a check, an update or a read-back,
// met one at a time: the call ends in bounded board time with the status
// of that failure, leaves nothing open beyond what the capsule service
// keeps, corrupts nothing, and the next call on the healed board behaves
// as on a fresh library.
#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "flash_board.h"
#include "sim/board/fault_knob_list.h"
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

// The generated matrix: every knob of the board's list, and erase and write
// failures placed inside the record store and the store block (region 10),
// meet every operation of the library, each cell on a board of its own.
// A new knob joins it without a row here.

// An operation as a tool calls it: a check, an update in one mode (after a
// check or without one), or a read-back (with the firmware's buffer records
// or with the library's own buffers).
struct FlashOperation {
  std::string name;
  Operation operation;
  std::uint32_t flags = 0;
  bool after_check = false;
  bool records_named = true;
};

std::vector<FlashOperation> FlashOperations() {
  std::vector<FlashOperation> operations{{"check", Operation::kCheck}};
  for (const auto &mode : {std::pair<const char *, std::uint32_t>{"mode 0", 0},
                           {"partial", kModePartial},
                           {"clear NVRAM", kModeClearNv},
                           {"no preserve", kModeNoPreserve},
                           {"set the update flag", kModeSetFtmFlag},
                           {"partial store-block write", kModePartial | kModeStoreBlockWrite}}) {
    operations.push_back(
        {std::string("update after a check, ") + mode.first, Operation::kUpdate, mode.second, true});
  }
  operations.push_back({"update without a check", Operation::kUpdate});
  operations.push_back({"read-back", Operation::kReadBack});
  operations.push_back({"read-back into its own buffers", Operation::kReadBack, 0, false, false});
  return operations;
}

// Hashes of the flash's 4 KB blocks: the flash compared block by block.
using BlockHashes = std::vector<std::size_t>;

BlockHashes HashesOf(std::span<const std::uint8_t> flash) {
  BlockHashes hashes;
  for (std::size_t offset = 0; offset < flash.size(); offset += kBlockSize) {
    hashes.push_back(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char *>(flash.data() + offset), kBlockSize)));
  }
  return hashes;
}

std::vector<std::uint32_t> ChangedBlocks(const BlockHashes &before, const BlockHashes &after) {
  std::vector<std::uint32_t> blocks;
  for (std::size_t block = 0; block < after.size(); ++block) {
    if (before[block] != after[block]) blocks.push_back(static_cast<std::uint32_t>(block * kBlockSize));
  }
  return blocks;
}

constexpr unsigned kCmosBytes = 0x100;

// What an operation leaves that it may change: the flash, NVRAM, CMOS.
struct BoardState {
  BlockHashes flash;
  std::map<sim::VariableName, std::vector<std::uint8_t>> nvram;
  std::vector<std::uint8_t> cmos;
  bool operator==(const BoardState &) const = default;
};

BoardState StateOf(sim::Board &board) {
  BoardState state{HashesOf(board.devices().flash().contents()), board.firmware().nvram().variables(), {}};
  for (unsigned index = 0; index < kCmosBytes; ++index)
    state.cmos.push_back(board.devices().cmos().byte(static_cast<std::uint8_t>(index)));
  return state;
}

// A call's answer: the status, the message and the block count it left.
struct Answer {
  std::uint32_t status;
  std::string message;
  std::int32_t blocks;
  bool operator==(const Answer &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Answer &answer) {
  return out << "status 0x" << std::hex << answer.status << std::dec << " \"" << answer.message << "\", "
             << answer.blocks << " blocks";
}

// What differs between two states: the flash blocks, and whether NVRAM and CMOS do.
std::string Differences(const BoardState &expected, const BoardState &actual) {
  std::ostringstream text;
  const std::vector<std::uint32_t> blocks = ChangedBlocks(expected.flash, actual.flash);
  text << blocks.size() << " flash blocks differ";
  if (!blocks.empty()) text << ", the first at 0x" << std::hex << blocks.front() << std::dec;
  if (expected.nvram != actual.nvram) text << "; NVRAM differs";
  if (expected.cmos != actual.cmos) text << "; CMOS differs";
  return text.str();
}

// The operation on a healthy board: its answer, the board before and after,
// what it leaves open, the flash requests it sent, in order, and the blocks
// they reached.
struct Healthy {
  Answer answer;
  BoardState before, after;
  std::size_t mappings, allocations;
  std::vector<std::uint32_t> erases, writes;
  std::set<std::uint32_t> reached_blocks;
};

// A knob of the generated matrix: one of the board's list, or a failure
// placed at the healthy operation's first request inside a flash range.
struct FlashKnob {
  std::string name;
  std::function<bool(sim::Board &, const Healthy &)> set;  // false: the operation never reaches it
  std::function<void(sim::Board &)> heal;
  bool recovers = true;
};

// The n-th request (from 1) of the list inside the range, if any.
std::optional<unsigned> FirstInside(const std::vector<std::uint32_t> &offsets, std::uint32_t first,
                                    std::uint32_t size) {
  for (std::size_t at = 0; at < offsets.size(); ++at) {
    if (offsets[at] >= first && offsets[at] < first + size) return static_cast<unsigned>(at + 1);
  }
  return std::nullopt;
}

constexpr std::uint32_t kRecordStoreOffset = 0x564000;
constexpr std::uint32_t kRecordStoreSize = 0x4000;
constexpr std::uint32_t kStoreBlockOffset = 0x560000;
constexpr std::uint32_t kStoreBlockSize = 0x10000;

const std::function<void(sim::Board &)> kForgetFailingRequests = [](sim::Board &board) {
  board.firmware().flash_service().forget_failing_requests();
};

std::vector<FlashKnob> FlashKnobs() {
  std::vector<FlashKnob> knobs;
  for (sim::FaultKnob knob : sim::fault_knob_list()) {
    knobs.push_back({knob.name,
                     [set = knob.set](sim::Board &board, const Healthy &) {
                       set(board);
                       return true;
                     },
                     knob.heal, knob.recovers});
  }
  struct Placed {
    const char *name;
    std::uint32_t first;
    std::uint32_t size;
  };
  for (const Placed &place : {Placed{"the record store", kRecordStoreOffset, kRecordStoreSize},
                              Placed{"region 10", kStoreBlockOffset, kStoreBlockSize}}) {
    const std::uint32_t first = place.first;
    const std::uint32_t size = place.size;
    for (const bool erase : {true, false}) {
      knobs.push_back({std::string(erase ? "an erase" : "a write") + " inside " + place.name + " fails",
                       [first, size, erase](sim::Board &board, const Healthy &healthy) {
                         const std::optional<unsigned> n =
                             FirstInside(erase ? healthy.erases : healthy.writes, first, size);
                         if (!n) return false;
                         sim::FlashService &service = board.firmware().flash_service();
                         erase ? service.fail_nth_erase(*n) : service.fail_nth_write(*n);
                         return true;
                       },
                       kForgetFailingRequests});
    }
  }
  return knobs;
}

// The status a knob's refusal gives, by the start of its name, with the
// message it leaves; a knob named in no row reaches nothing of the library
// and must leave every call as on a healthy board.
struct Refusal {
  const char *knob;
  std::uint32_t status;
  const char *message;
};
const Refusal kRefusals[] = {
    {"mapping", kFlashAccessFailed, kDriverError},
    {"allocation", kFlashAccessFailed, kDriverError},
    {"flash erase", kFlashWriteFailed, kWriteError},
    {"flash write", kFlashWriteFailed, kWriteError},
    {"an erase inside", kFlashWriteFailed, kWriteError},
    {"a write inside", kFlashWriteFailed, kWriteError},
    {"flash requests unanswered", kFlashWriteFailed, kWriteError},
    {"capsule chunk", kCapsuleLoadFailed, kSecureLoadError},
    {"capsule methods refused", kSecurityFailed, kSecurityError},
};

std::optional<Refusal> RefusalOf(const std::string &knob) {
  for (const Refusal &refusal : kRefusals) {
    if (knob.starts_with(refusal.knob)) return refusal;
  }
  return std::nullopt;
}

// A refusal met while the update flag is set, after the flash is written,
// answers the flag's own status and message, with the flash as a healthy
// update leaves it and no flag set.
constexpr std::uint32_t kUpdateFlagNotSet = 0x80000031;
constexpr char kUpdateFlagError[] = "BIOS update completed, but the update flag could not be set.";

bool FlagRefused(const FlashOperation &operation, const Answer &answer) {
  return (operation.flags & kModeSetFtmFlag) != 0 && answer.status == kUpdateFlagNotSet;
}

class GeneratedFaultMatrix : public FaultMatrix {
 protected:
  Answer Call(const FlashOperation &operation) {
    std::uint32_t status = 0;
    if (operation.operation == Operation::kReadBack) {
      std::fill(ReadBack().begin(), ReadBack().end(), std::uint8_t{0});
      std::uint32_t size = static_cast<std::uint32_t>(ReadBack().size());
      status = library().get_image(ReadBack().data(), &size);
    } else {
      status = operation.operation == Operation::kCheck ? Check(operation.flags) : Update(operation.flags);
    }
    return {status, library().message(), library().block_count()};
  }

  // A fresh board and library, brought to where the operation's call comes.
  void Prepare(const FlashOperation &operation) {
    Start(sim::Scenario{.flash_record_name = operation.records_named,
                        .variable_record_name = operation.records_named});
    if (operation.operation == Operation::kReadBack) capsule_service().remove();
    rom()[kChangedOffset] ^= 0xFF;
    if (operation.after_check) {
      ASSERT_EQ(Check(operation.flags), 0u);
    }
  }

  // Built once a process for each operation.
  const Healthy &HealthyOf(std::size_t index) {
    static std::map<std::size_t, Healthy> built;
    if (const auto found = built.find(index); found != built.end()) return found->second;
    const FlashOperation operation = FlashOperations()[index];
    Prepare(operation);
    Healthy healthy{};
    healthy.before = StateOf(board());
    ProgressRecorder::reports().clear();
    std::uint32_t status = 0;
    if (operation.operation == Operation::kUpdate) {
      status = Update(operation.flags, ProgressRecorder::callback());
      healthy.answer = {status, library().message(), library().block_count()};
    } else {
      healthy.answer = Call(operation);
    }
    healthy.after = StateOf(board());
    const sim::LeakReport open = board().leaks();
    healthy.mappings = open.mappings.size();
    healthy.allocations = open.allocations.size();
    // Each request is reported once; a region's report repeats the last.
    const std::vector<Progress> &reports = ProgressRecorder::reports();
    for (std::size_t at = 0; at < reports.size(); ++at) {
      if (at > 0 && reports[at].same_record(reports[at - 1])) continue;
      const Progress &report = reports[at];
      if (report.request != sim::kSmiFlashErase && report.request != sim::kSmiFlashWrite) continue;
      (report.request == sim::kSmiFlashErase ? healthy.erases : healthy.writes).push_back(report.offset);
      for (std::uint32_t block = report.offset / kBlockSize * kBlockSize; block < report.offset + report.size;
           block += kBlockSize)
        healthy.reached_blocks.insert(block);
    }
    return built.emplace(index, std::move(healthy)).first->second;
  }
};

// Each operation in turn meets the knob on a board of its own: the call
// ends in bounded board time with no more left open than a healthy call
// leaves; it is refused with the knob's status and message and changes
// nothing a healthy call would not (the flash block by block, NVRAM,
// CMOS), or answers and leaves the board as a healthy call does; and once
// the knob is healed the operation answers and leaves the board as on a
// fresh library.
TEST_P(GeneratedFaultMatrix, EveryOperationIsRefusedWithTheKnobsStatusOrAnswersAsHealthyAndRecovers) {
  const FlashKnob knob = FlashKnobs()[GetParam()];
  const std::optional<Refusal> refusal = RefusalOf(knob.name);
  const std::vector<FlashOperation> operations = FlashOperations();
  std::size_t met = 0;  // the operations that reach the knob
  for (std::size_t index = 0; index < operations.size(); ++index) {
    const FlashOperation &operation = operations[index];
    SCOPED_TRACE(operation.name);
    const Healthy &healthy = HealthyOf(index);
    Prepare(operation);
    const BoardState before = StateOf(board());
    if (!knob.set(board(), healthy)) continue;
    ++met;
    const std::uint64_t start = board().clock().now();
    const Answer answer = Call(operation);
    EXPECT_LT(board().clock().now() - start, kBoardTimeBound);
    const sim::LeakReport open = board().leaks();
    EXPECT_LE(open.mappings.size(), healthy.mappings) << open;
    EXPECT_LE(open.allocations.size(), healthy.allocations) << open;
    const BoardState after = StateOf(board());
    if (FlagRefused(operation, answer)) {
      EXPECT_EQ(answer.message, kUpdateFlagError);
      EXPECT_TRUE(after.flash == healthy.after.flash && after.cmos == healthy.after.cmos)
          << "the flag refused: " << Differences(healthy.after, after);
      EXPECT_TRUE(after.nvram == before.nvram) << "NVRAM changed";
    } else if (answer.status != healthy.answer.status) {
      ASSERT_TRUE(refusal.has_value()) << "refused with " << answer << ", healthy " << healthy.answer;
      EXPECT_EQ(answer.status, refusal->status);
      EXPECT_EQ(answer.message, refusal->message);
      for (const std::uint32_t block : ChangedBlocks(before.flash, after.flash))
        EXPECT_TRUE(healthy.reached_blocks.contains(block))
            << "flash block 0x" << std::hex << block << ", which a healthy call leaves alone";
      EXPECT_TRUE(after.nvram == before.nvram || after.nvram == healthy.after.nvram) << "NVRAM changed";
      EXPECT_TRUE(after.cmos == before.cmos || after.cmos == healthy.after.cmos) << "CMOS changed";
    } else {
      EXPECT_EQ(answer, healthy.answer);
      EXPECT_TRUE(after == healthy.after)
          << "answered as healthy, left the board otherwise: " << Differences(healthy.after, after);
    }
    if (knob.heal) knob.heal(board());
    if (!knob.recovers) continue;
    if (operation.after_check) {
      EXPECT_EQ(Check(operation.flags), 0u) << "the check after the fault";
    }
    EXPECT_EQ(Call(operation), healthy.answer) << "the call after the fault";
    // A block the fault left changed is the next call's running content.
    const BoardState next = StateOf(board());
    const std::vector<std::uint32_t> faulted = ChangedBlocks(before.flash, after.flash);
    for (const std::uint32_t block : ChangedBlocks(healthy.after.flash, next.flash))
      EXPECT_TRUE(std::ranges::binary_search(faulted, block))
          << "the call after the fault left flash block 0x" << std::hex << block << " otherwise";
    EXPECT_TRUE(next.nvram == healthy.after.nvram && next.cmos == healthy.after.cmos)
        << "the call after the fault: " << Differences(healthy.after, next);
  }
  EXPECT_GT(met, 0u) << "no operation reaches the knob";
}

std::string KnobName(const testing::TestParamInfo<std::size_t> &info) {
  std::string name;
  const std::vector<FlashKnob> knobs = FlashKnobs();
  for (const char c : knobs[info.param].name)
    name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Knobs, GeneratedFaultMatrix, testing::Range<std::size_t>(0, FlashKnobs().size()),
                         KnobName);

}  // namespace
}  // namespace flash_test
