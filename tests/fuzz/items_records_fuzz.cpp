// Tavrin32's read and write callbacks of every registered item, with host
// records of any words: the input picks the item by its place in the
// catalogue and fills status, value, request and the reserved words, and
// data points at a buffer of exactly data_size bytes that ends where an
// inaccessible page begins (its bytes from the input too). The library is
// loaded once on a guarded board as shipped; each input starts from that
// library's state on a fresh board.
//
// Input, repeated: u8 operation (bit 0 write, bit 1 no data buffer), u16
// item, u32 status, value, request, reserved1, reserved4, reserved5, a run
// of bytes: the data buffer.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "host/catalogue.h"
#include "host/item_library.h"
#include "sim/base/guarded_pages.h"
#include "sim/board/board.h"
#include "tests/fuzz/board_checks.h"
#include "tests/fuzz/input_reader.h"
#include "tests/fuzz/library_snapshot.h"

namespace {

const sim::Scenario kBoard{.guarded_mappings = true};

// The data buffers' pages by their whole size, kept from one call to the
// next (a new mapping for every call would cost more than the call); at
// most kKeptBuffers of them, since each takes three of the process's
// mappings.
class DataPages {
 public:
  sim::GuardedPages &pages(std::size_t whole) {
    auto kept = kept_.find(whole);
    if (kept != kept_.end()) return *kept->second;
    if (kept_.size() == kKeptBuffers) kept_.clear();
    return *kept_.emplace(whole, sim::GuardedPages::anonymous(whole)).first->second;
  }

 private:
  static constexpr std::size_t kKeptBuffers = 1024;
  std::map<std::size_t, std::unique_ptr<sim::GuardedPages>> kept_;
};

struct Harness {
  Harness() { sim::reset_board(kBoard); }
  host::ItemLibrary library{TAVRIN32_PATH};
  fuzz::LibrarySnapshot snapshot{"libTavrin32.so"};
  DataPages data_pages;
};

Harness &harness() {
  static Harness instance;
  return instance;
}

// The data buffer: whole 32-bit entries that end where an inaccessible
// page begins, the input's bytes first and the few bytes past data_size up
// to the next entry poisoned where the sanitizer is there to see them.
struct DataBuffer {
  DataBuffer(DataPages &pages, std::span<const std::uint8_t> bytes)
      : whole((bytes.size() + 3) / 4 * 4), size(bytes.size()), data(pages.pages(whole).data()) {
    std::copy(bytes.begin(), bytes.end(), data);
    ASAN_POISON_MEMORY_REGION(data + size, whole - size);
  }
  ~DataBuffer() { ASAN_UNPOISON_MEMORY_REGION(data + size, whole - size); }
  DataBuffer(const DataBuffer &) = delete;
  DataBuffer &operator=(const DataBuffer &) = delete;
  std::size_t whole;
  std::size_t size;
  std::uint8_t *data;
};

void call_one(fuzz::InputReader &in, DataPages &data_pages) {
  const std::uint8_t operation = in.u8();
  const host::Catalogue &catalogue = host::Catalogue::instance();
  const host::ItemCallbacks item = catalogue.callbacks(in.u16() % catalogue.size());
  ITEM_STATUS record{};
  record.status = static_cast<std::int32_t>(in.u32());
  record.value = static_cast<std::int32_t>(in.u32());
  record.request = in.u32();
  record.reserved1 = in.u32();
  record.reserved4 = in.u32();
  record.reserved5 = in.u32();
  const std::span<const std::uint8_t> bytes = in.run();
  std::optional<DataBuffer> data;
  if ((operation & 2) == 0) {
    data.emplace(data_pages, bytes);
    record.data = reinterpret_cast<std::uint32_t *>(data->data);
    record.data_size = static_cast<std::uint32_t>(bytes.size());
  }
  ITEM_STATUS *returned = (operation & 1) != 0 ? item.write(&record) : item.read(&record);
  if (returned != &record) {
    std::fprintf(stderr, "the callback returned another record than the host's\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Harness &h = harness();
  fuzz::InputReader in(data, size);
  sim::Board &board = sim::reset_board(kBoard);
  h.snapshot.restore();
  while (!in.empty()) call_one(in, h.data_pages);
  fuzz::require_nothing_left_open(board);
  return 0;
}
