// Eight host threads calling reads and writes across the whole catalogue at
// once, as several management programs would, also while the library loads.
// Each thread owns a share of the items a host may change and writes values
// of its own to them; every other item it only reads. Every call answers a
// status the item gives when called alone, the firmware never serves a
// request block that changes under it, no mapping is left open, and at the
// end each owned item reads back the last value its thread wrote, also from
// a library loaded afresh where the value is stored. A second run does the
// same with the board misbehaving: the overclocking mailbox busy, the
// firmware holding the global lock now and then, a device on the SMBus
// erring. Built under ThreadSanitizer, any unguarded shared state of the
// library shows as a race.
//
// The number of calls per thread is HOST_CALLS_PER_THREAD, set where the
// test is built.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "sim/firmware/nvram.h"
#include "tests/items/catalogue_operations.h"

namespace {

using namespace catalogue_operations;

constexpr int kThreadCount = 8;
constexpr int kCallsPerThread = HOST_CALLS_PER_THREAD;
// The board keeps every access and debug line; one thread empties them now
// and then, so that the run's memory stays small.
constexpr int kCallsBetweenClears = 1000;
// Host threads calling while the library loads.
constexpr int kLoadTimeThreads = 2;
// The faulted run: the mailbox answers busy this many times per command,
// the firmware takes the global lock for a while every so many calls of
// one thread, and the DRAM rail controller does not acknowledge.
constexpr unsigned kMailboxBusyReads = 2;
constexpr int kCallsBetweenLockHolds = 50;
constexpr std::uint64_t kLockHoldTicks = 20;
constexpr std::uint8_t kRailController = 0x10;
// The unexpected answers a thread reports in full; the rest are counted.
constexpr std::size_t kReportedAnswers = 5;

// What calling an item alone shows: the statuses it answers, and the writes
// whose effect a read then shows and that change no other item, each with
// that effect.
struct ItemModel {
  std::set<std::int32_t> statuses;
  std::vector<Operation> writes;
  std::vector<std::vector<std::int32_t>> effects;
  bool stored = false;  // a library loaded afresh shows the last write's effect
};

// The writable items' effects, to see whether a write changed another item.
std::map<std::size_t, std::vector<std::int32_t>> EffectsOf(const std::vector<std::size_t> &positions) {
  std::map<std::size_t, std::vector<std::int32_t>> effects;
  for (const std::size_t position : positions) effects[position] = Effect(position);
  return effects;
}

// The bytes of firmware variables that the writes since the first `since`
// field writes changed.
using VariableBytes = std::set<std::pair<sim::VariableName, std::uint32_t>>;
VariableBytes BytesWrittenSince(std::size_t since) {
  VariableBytes bytes;
  const std::vector<sim::FieldWrite> writes = sim::board().firmware().nvram().field_writes();
  for (std::size_t at = since; at < writes.size(); ++at) {
    for (std::uint32_t byte = 0; byte < writes[at].width; ++byte)
      bytes.insert({writes[at].variable, writes[at].offset + byte});
  }
  return bytes;
}

std::size_t FieldWriteCount() { return sim::board().firmware().nvram().field_writes().size(); }

class ConcurrentHosts : public LoadedLibrary {
 protected:
  // Calls every item alone, writing each of its values in turn. A write
  // joins the run when a read shows its effect and no other item changed;
  // an item that also stores bytes of another item's setting (a preset) is
  // left to reads.
  void Calibrate() {
    models_.assign(catalogue().size(), {});
    std::vector<std::size_t> writable;
    for (std::size_t position = 0; position < catalogue().size(); ++position) {
      models_[position].statuses.insert(Effect(position).front());
      if (!WritesOf(position).empty()) writable.push_back(position);
    }
    std::map<std::size_t, VariableBytes> stores;
    for (const std::size_t position : writable) {
      ItemModel &model = models_[position];
      for (const Operation &write : WritesOf(position)) {
        auto before = EffectsOf(writable);
        const std::size_t fieldWrites = FieldWriteCount();
        model.statuses.insert(Perform(write).status);
        stores[position].merge(BytesWrittenSince(fieldWrites));
        auto after = EffectsOf(writable);
        const std::vector<std::int32_t> effect = after[position];
        model.statuses.insert(effect.front());
        const bool changed = effect != before[position];
        before.erase(position);
        after.erase(position);
        if (changed && after == before) {
          model.writes.push_back(write);
          model.effects.push_back(effect);
        }
      }
    }
    for (ItemModel &model : models_) KeepWritesWhoseEffectIsTheirOwn(model);
    for (const auto &[position, bytes] : stores) {
      for (const auto &[other, otherBytes] : stores) {
        const auto &otherStore = otherBytes;  // a lambda cannot capture a structured binding in C++20
        const bool shared = other != position && std::ranges::any_of(bytes, [&](const auto &byte) {
                              return otherStore.contains(byte);
                            });
        if (shared && bytes.size() > otherBytes.size()) models_[position].writes.clear();
      }
    }
    ExpectStoredItemsKnown();
  }

  // A write whose effect depends on what was written before it (a switch
  // that leaves the mode alone) tells nothing about who wrote last.
  static void KeepWritesWhoseEffectIsTheirOwn(ItemModel &model) {
    std::vector<Operation> writes;
    std::vector<std::vector<std::int32_t>> effects;
    for (std::size_t index = 0; index < model.writes.size(); ++index) {
      bool own = true;
      for (const Operation &before : model.writes) {
        Perform(before);
        Perform(model.writes[index]);
        own = own && Effect(model.writes[index].calls.back().position) == model.effects[index];
      }
      if (!own) continue;
      writes.push_back(model.writes[index]);
      effects.push_back(model.effects[index]);
    }
    model.writes = std::move(writes);
    model.effects = std::move(effects);
  }

  // Each kept item written once more with its last write: the items whose
  // value a library loaded afresh shows are stored.
  void ExpectStoredItemsKnown() {
    for (ItemModel &model : models_) {
      if (!model.writes.empty()) Perform(model.writes.back());
    }
    Reload();
    for (std::size_t position = 0; position < models_.size(); ++position) {
      ItemModel &model = models_[position];
      model.stored = !model.writes.empty() && Effect(position) == model.effects.back();
    }
  }

  // The threads' run; each owns every kThreadCount-th item with writes.
  void RunThreads(const std::function<void(int thread, int call)> &board_meanwhile) {
    std::vector<std::size_t> owned;
    for (std::size_t position = 0; position < models_.size(); ++position) {
      if (!models_[position].writes.empty()) owned.push_back(position);
    }
    ASSERT_GE(owned.size(), static_cast<std::size_t>(kThreadCount)) << "every thread owns items";
    std::mutex reportGuard;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreadCount; ++thread) {
      threads.emplace_back([&, thread] {
        std::minstd_rand pick(static_cast<std::minstd_rand::result_type>(thread + 1));
        std::uniform_int_distribution<std::size_t> item(0, models_.size() - 1);
        std::map<std::size_t, std::size_t> lastWrites;
        std::vector<std::string> unexpected;
        std::size_t unexpectedCount = 0;
        for (int call = 0; call < kCallsPerThread; ++call) {
          const std::size_t position = item(pick);
          const ItemModel &model = models_[position];
          const bool mine = !model.writes.empty() && OwnerOf(owned, position) == thread;
          const bool writes = mine && (pick() & 1) != 0;
          const std::size_t index = writes ? pick() % model.writes.size() : 0;
          std::vector<std::uint32_t> buffer;
          const ITEM_STATUS answer =
              writes ? Perform(model.writes[index]) : Perform(ReadOf(position), buffer);
          if (writes) lastWrites[position] = index;
          if (!model.statuses.contains(answer.status) && ++unexpectedCount <= kReportedAnswers) {
            unexpected.push_back((writes ? model.writes[index].name : NameOf(position) + " read") +
                                 ": status " + std::to_string(answer.status));
          }
          if (board_meanwhile) board_meanwhile(thread, call);
          if (thread == 0 && call % kCallsBetweenClears == 0) {
            sim::board().log().clear();
            sim::board().debug().clear();
          }
        }
        std::lock_guard lock(reportGuard);
        for (const std::string &line : unexpected) ADD_FAILURE() << "thread " << thread << ", " << line;
        EXPECT_EQ(unexpectedCount, unexpected.size()) << "unexpected answers of thread " << thread;
        for (const auto &[position, index] : lastWrites) last_writes_[position] = index;
      });
    }
    for (std::thread &thread : threads) thread.join();
  }

  // Each owned item shows the effect of its thread's last write, and so
  // does a library loaded afresh where the item's value is stored.
  void ExpectLastWritesReadBack() {
    for (const auto &[position, index] : last_writes_)
      EXPECT_EQ(Effect(position), models_[position].effects[index])
          << models_[position].writes[index].name << ": not read back after the run";
    Reload();
    for (const auto &[position, index] : last_writes_) {
      if (!models_[position].stored) continue;
      EXPECT_EQ(Effect(position), models_[position].effects[index])
          << models_[position].writes[index].name << ": not stored";
    }
  }

  static int OwnerOf(const std::vector<std::size_t> &owned, std::size_t position) {
    const auto at = std::find(owned.begin(), owned.end(), position);
    return static_cast<int>((at - owned.begin()) % kThreadCount);
  }

  std::vector<ItemModel> models_;
  std::map<std::size_t, std::size_t> last_writes_;  // position: index of its last write
};

TEST_F(ConcurrentHosts, EachThreadsWritesReadBackAndEveryCallAnswersAsAlone) {
  Calibrate();
  RunThreads({});
  EXPECT_EQ(sim::board().firmware().errors().entries(), std::vector<std::string>{});
  EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();
  ExpectLastWritesReadBack();
}

TEST_F(ConcurrentHosts, TheSameWithTheMailboxBusyTheGlobalLockTakenAndADeviceErring) {
  sim::board().oc_mailbox().set_busy_reads(kMailboxBusyReads);
  sim::board().devices().smbus().set_naks(kRailController, true);
  Calibrate();
  RunThreads([](int thread, int call) {
    if (thread == 0 && call % kCallsBetweenLockHolds == 0)
      sim::board().firmware().global_lock().take(kLockHoldTicks);
  });
  EXPECT_EQ(sim::board().firmware().errors().entries(), std::vector<std::string>{});
  EXPECT_TRUE(sim::board().leaks().empty()) << sim::board().leaks();
  ExpectLastWritesReadBack();
}

// The host may call an item as soon as it is registered, while the
// constructors of later items still talk to the firmware and the processor.
TEST_F(ConcurrentHosts, ItemsCalledWhileTheLibraryLoadsShareTheFirmwareWithTheConstructors) {
  std::atomic<bool> loaded{false};
  std::atomic<int> unanswered{0};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kLoadTimeThreads; ++thread) {
    threads.emplace_back([&] {
      while (!loaded) {
        for (std::size_t position = 0; position < catalogue().size(); ++position) {
          try {
            std::vector<std::uint32_t> buffer;
            if (Perform(ReadOf(position), buffer).status == STS_NOT_SET) ++unanswered;
          } catch (const host::ItemNotFound &) {
            break;  // the catalogue was emptied for the unload
          }
        }
        std::this_thread::yield();
      }
    });
  }
  Reload();
  loaded = true;
  for (std::thread &thread : threads) thread.join();

  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_EQ(sim::board().firmware().errors().entries(), std::vector<std::string>{});
}

}  // namespace
