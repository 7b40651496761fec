// What the item library's benchmarks of both builds share: the items they
// read, and the board accesses of a sensor read replayed without the
// library, the sensor read's baseline.
#pragma once

#include <variant>
#include <vector>

#include "contract/host_api.h"
#include "host/catalogue.h"
#include "sim/board/board.h"

namespace item_bench {

// "CPU Fan", the reading: the fan control setting of group 0x04 shares its name.
constexpr ITEM_ID kCpuFanReading = 0x06040013;
constexpr const char *kConstantItem = "Item flag";
constexpr const char *kStoredSetting = "Fast Boot";
// Reads between clearings of the board's log, which the benchmarks make
// outside the timing so that the log does not grow without end.
constexpr std::size_t kReadsBetweenLogClears = 4096;

ITEM_ACCESS_FN read_callback(const host::Catalogue &catalogue, std::size_t position);

// Whether the stored setting's read answers from its cache, asking the
// firmware nothing (after a first read that fills the cache).
bool reads_from_cache(sim::Board &board, ITEM_ACCESS_FN read);

// One board access of a sensor read, replayed through the driver functions.
using BoardAccess = std::variant<sim::PortRead, sim::PortWrite, sim::MemoryMap>;

// The port accesses and mappings of one read, in order, as the board logged them.
std::vector<BoardAccess> accesses_of_a_read(sim::Board &board, ITEM_ACCESS_FN read);

void replay(const std::vector<BoardAccess> &accesses);

}  // namespace item_bench
