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
// The pairs of batches whose own work a repetition averages, and the
// measure's name as Google Benchmark gives it, which the Windows runner
// gives it too.
constexpr int kOwnWorkPairs = 48;
constexpr const char *kSensorOwnWorkName = "SensorReadOwnWork/iterations:48/manual_time";

ITEM_ACCESS_FN read_callback(const host::Catalogue &catalogue, std::size_t position);

// Whether the stored setting's read answers from its cache, asking the
// firmware nothing (after a first read that fills the cache).
bool reads_from_cache(sim::Board &board, ITEM_ACCESS_FN read);

// One board access of a sensor read, replayed through the driver functions.
using BoardAccess = std::variant<sim::PortRead, sim::PortWrite, sim::MemoryMap>;

// The port accesses and mappings of one read, in order, as the board logged them.
std::vector<BoardAccess> accesses_of_a_read(sim::Board &board, ITEM_ACCESS_FN read);

void replay(const std::vector<BoardAccess> &accesses);

// The sensor read's own work, in seconds a read: a batch of
// kReadsBetweenLogClears reads through the callback, as many replays of
// their board accesses, and the reads again, each batch timed, so that the
// replays meet the machine as the reads around them do; the reads' mean
// time less the replays'. The board's log is cleared after each batch,
// outside the timing.
double own_work_per_read(sim::Board &board, ITEM_ACCESS_FN read, const std::vector<BoardAccess> &accesses);

}  // namespace item_bench
