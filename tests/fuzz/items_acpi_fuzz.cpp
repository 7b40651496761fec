// Tavrin32 finding the firmware through ACPI tables of any shape: the input
// patches the first megabyte, where the root pointer is searched for and
// the RSDT, FADT, FACS and DSDT lie (so it can move the root pointer, change
// the RSDT's length and entries, the FADT's fields and the DSDT's bytes, with
// or without the mailbox name), chooses whether the system's firmware-table
// service is there and what FADT it answers, and then reads two items (a
// stored setting reads the mailbox the DSDT names, a sensor the FADT's
// blocks and the global lock). The library is loaded once on a board
// without tables, so that it has found and kept nothing, and each input
// starts from that library's state on a fresh guarded board.
//
// Input: u8 flags (bit 0 the service is there), the service's FADT as a
// run when it is, u16 first item, u16 second item, then patches: u32
// offset, a run of bytes.
#include <memory>
#include <vector>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/board/board.h"
#include "sim/firmware/acpi_table_image.h"
#include "tests/fuzz/board_checks.h"
#include "tests/fuzz/input_reader.h"
#include "tests/fuzz/library_snapshot.h"

namespace {

struct Harness {
  Harness() {
    sim::reset_board(
        sim::Scenario{.acpi = sim::AcpiVariation::kNoRootPointer, .firmware_table_service = false});
  }
  host::ItemLibrary library{TAVRIN32_PATH};
  fuzz::LibrarySnapshot snapshot{"libTavrin32.so"};
};

Harness &harness() {
  static Harness instance;
  return instance;
}

// The service's answer: the input's FADT, and no other table.
class InputFadt : public sim::FirmwareTableProvider {
 public:
  explicit InputFadt(std::span<const std::uint8_t> fadt) : fadt_(fadt.begin(), fadt.end()) {}
  std::vector<std::uint8_t> table(std::uint32_t provider, std::uint32_t table_id) override {
    if (provider != sim::kAcpiTableProvider || table_id != sim::signature("FACP")) return {};
    return fadt_;
  }

 private:
  std::vector<std::uint8_t> fadt_;
};

void read_item(std::uint16_t choice) {
  const host::Catalogue &catalogue = host::Catalogue::instance();
  ITEM_STATUS record{};
  catalogue.callbacks(choice % catalogue.size()).read(&record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Harness &h = harness();
  fuzz::InputReader in(data, size);
  const std::uint8_t flags = in.u8();
  const bool service = (flags & 1) != 0;
  sim::Board &board =
      sim::reset_board(sim::Scenario{.guarded_mappings = true, .firmware_table_service = service});
  if (service) board.firmware_table_service().set_provider(std::make_shared<InputFadt>(in.run()));
  const std::uint16_t first = in.u16();
  const std::uint16_t second = in.u16();
  while (!in.empty()) {
    const std::uint32_t offset = in.u32();
    fuzz::patch_low_memory(board, offset, in.run());
  }
  h.snapshot.restore();
  read_item(first);
  read_item(second);
  fuzz::require_nothing_left_open(board);
  return 0;
}
