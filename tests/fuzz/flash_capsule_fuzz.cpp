// TavrinFlash64's check and update of a capsule, on a guarded board: the
// input chooses the flags, the caller, the calls and the board's service
// record names, and patches the capsule (the reference image's, 16 MB
// between inaccessible pages), the running image and the first megabyte
// (the ACPI tables with the DSDT, the firmware's service records).
//
// Input: u32 flags, u32 caller id, u8 calls (bit 0 check, bit 1 update,
// bit 2 with a progress callback), u8 board (bit 0 no "KSFH", bit 1 no
// "KNVM"), then patches: u8 target (0 capsule, 1 running image, 2 first
// megabyte), u32 offset, a run of bytes.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "sim/base/guarded_pages.h"
#include "sim/board/board.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/firmware_image.h"
#include "tests/flash_library.h"
#include "tests/fuzz/board_checks.h"
#include "tests/fuzz/input_reader.h"
#include "tests/fuzz/library_snapshot.h"
#include "tests/fuzz/patched_bytes.h"
#include "tools/flash/capsule_image.h"

namespace {

// A progress callback that reads each record to its end, as a tool would,
// and does nothing with it: the record is the library's.
void take_progress(void *record) {
  volatile std::uint8_t last = static_cast<const std::uint8_t *>(record)[16];
  static_cast<void>(last);
}

std::uint64_t progress_callback() { return reinterpret_cast<std::uint64_t>(&take_progress); }

struct Harness {
  flash_test::FlashLibrary library{TAVRIN_FLASH64_PATH};
  fuzz::LibrarySnapshot snapshot{"libTavrinFlash64.so"};
  std::unique_ptr<sim::GuardedPages> capsule_pages =
      sim::GuardedPages::anonymous(tavrin_flash::kCapsuleImageSize);
  fuzz::PatchedBytes capsule{{capsule_pages->data(), tavrin_flash::kCapsuleImageSize}};

  Harness() {
    const std::vector<std::uint8_t> reference = tavrin_flash::make_capsule(sim::reference_firmware_image());
    std::copy(reference.begin(), reference.end(), capsule.data());
  }
};

Harness &harness() {
  static Harness instance;
  return instance;
}

void patch(fuzz::InputReader &in, Harness &h, sim::Board &board) {
  const std::uint8_t target = in.u8() % 3;
  const std::uint32_t offset = in.u32();
  const std::span<const std::uint8_t> bytes = in.run();
  if (target == 0) {
    h.capsule.patch(offset, bytes);
  } else if (target == 1) {
    board.devices().flash().replace(offset % sim::kFlashSize, bytes);
  } else {
    fuzz::patch_low_memory(board, offset, bytes);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Harness &h = harness();
  fuzz::InputReader in(data, size);
  const std::uint32_t flags = in.u32();
  const std::uint32_t caller = in.u32();
  const std::uint8_t calls = in.u8();
  const std::uint8_t names = in.u8();
  sim::Board &board = sim::reset_board(sim::Scenario{.flash_record_name = (names & 1) == 0,
                                                     .variable_record_name = (names & 2) == 0,
                                                     .guarded_mappings = true});
  h.snapshot.restore();
  while (!in.empty()) patch(in, h, board);

  h.library.caller_id() = caller;
  const std::uint64_t callback = (calls & 4) != 0 ? progress_callback() : 0;
  if ((calls & 1) != 0) h.library.check(h.capsule.data(), callback, flags);
  if ((calls & 2) != 0) h.library.update(h.capsule.data(), callback, flags);
  h.capsule.undo();
  return 0;
}
