#include "bench/item_reads.h"

#include <chrono>

#include "contract/driver.h"

namespace item_bench {
namespace {

// Keeps what a replayed access reads from being optimised away.
volatile std::uintptr_t replayed_sink;

void replay_one(const sim::PortRead &access) {
  std::uint32_t value = 0;
  GetPortVal(access.port, &value, access.size);
  replayed_sink = value;
}

void replay_one(const sim::PortWrite &access) { SetPortVal(access.port, access.value, access.size); }

void replay_one(const sim::MemoryMap &access) {
  XELT_HANDLE handle = nullptr;
  void *bytes = MapPhysToLin(static_cast<XELT_PHYS>(access.physical), access.length, &handle);
  replayed_sink = reinterpret_cast<std::uintptr_t>(bytes);
  UnmapPhysicalMemory(handle, bytes);
}

// The seconds that kReadsBetweenLogClears runs of the batch take; the log
// is cleared after them.
template <typename Batch>
double timed_batch(sim::Board &board, Batch batch) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (std::size_t i = 0; i < kReadsBetweenLogClears; ++i) batch();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  board.log().clear();
  return seconds;
}

}  // namespace

ITEM_ACCESS_FN read_callback(const host::Catalogue &catalogue, std::size_t position) {
  return catalogue.callbacks(position).read;
}

bool reads_from_cache(sim::Board &board, ITEM_ACCESS_FN read) {
  ITEM_STATUS record{};
  read(&record);
  board.log().clear();
  read(&record);
  return board.log().of<sim::SmiWrite>().empty() && board.log().of<sim::PortWrite>().empty();
}

std::vector<BoardAccess> accesses_of_a_read(sim::Board &board, ITEM_ACCESS_FN read) {
  board.log().clear();
  ITEM_STATUS record{};
  read(&record);
  std::vector<BoardAccess> accesses;
  for (const sim::Access &access : board.log().entries()) {
    if (const auto *port_read = std::get_if<sim::PortRead>(&access)) accesses.emplace_back(*port_read);
    if (const auto *port_write = std::get_if<sim::PortWrite>(&access)) accesses.emplace_back(*port_write);
    if (const auto *mapping = std::get_if<sim::MemoryMap>(&access)) accesses.emplace_back(*mapping);
  }
  board.log().clear();
  return accesses;
}

void replay(const std::vector<BoardAccess> &accesses) {
  for (const BoardAccess &access : accesses) std::visit([](const auto &each) { replay_one(each); }, access);
}

double own_work_per_read(sim::Board &board, ITEM_ACCESS_FN read, const std::vector<BoardAccess> &accesses) {
  ITEM_STATUS record{};
  const double reads_before = timed_batch(board, [&] { read(&record); });
  const double replays = timed_batch(board, [&] { replay(accesses); });
  const double reads_after = timed_batch(board, [&] { read(&record); });
  return ((reads_before + reads_after) / 2 - replays) / static_cast<double>(kReadsBetweenLogClears);
}

}  // namespace item_bench
