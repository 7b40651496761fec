// Every read and write of the whole catalogue, on every shipped board
// profile, traced in the board's access log: each reaches only the targets
// its item's group is allowed (access_targets.h), no SMBus write reaches
// the memory modules' configuration chips, and no item writes a target
// another group owns. Every target the table allows is reached, so that
// the table says what the catalogue does and no more.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "sim/base/hex.h"
#include "tests/items/access_targets.h"
#include "tests/items/catalogue_operations.h"
#include "tests/items/loaded_library.h"
#include "tests/shipped_profiles.h"

namespace {

using access_targets::AllowedTarget;
using access_targets::kAllowedTargets;
using access_targets::Kind;

constexpr std::uint16_t kSmiCommandPort = 0xB2;
constexpr unsigned kGroupShift = 24;
constexpr unsigned kSmbusAddressShift = 8;

// One target an access reached, and who reached it.
struct Reached {
  Kind kind;
  std::uint32_t first;
  std::uint32_t last;
  unsigned group;
  std::string where;  // the profile and the operation
};

const std::regex kSmbusTransfer("transaction (read|write) .*address 0x([0-9A-F]+) .*register 0x([0-9A-F]+)");

std::string KindName(Kind kind) {
  constexpr const char *kNames[] = {"port read",  "port write",  "MSR read", "MSR write",
                                    "SMBus read", "SMBus write", "mapping",  "SMI command"};
  return kNames[static_cast<int>(kind)];
}

std::string Describe(const Reached &target) {
  return KindName(target.kind) + " " + sim::hex(target.first) +
         (target.last == target.first ? "" : ".." + sim::hex(target.last)) + " by group " +
         sim::hex(target.group, 2) + " in " + target.where;
}

// The targets of one call's accesses: a write to the SMI command port is its
// command, an SMBus transfer the device's address and the register it names.
void AddTargets(const std::vector<sim::Access> &log, unsigned group, const std::string &where,
                std::vector<Reached> &reached) {
  const auto add = [&](Kind kind, std::uint32_t first, std::uint32_t last) {
    reached.push_back({kind, first, last, group, where});
  };
  for (const sim::Access &access : log) {
    if (const auto *read = std::get_if<sim::PortRead>(&access)) {
      add(Kind::kPortRead, read->port, read->port);
    } else if (const auto *write = std::get_if<sim::PortWrite>(&access)) {
      if (write->port == kSmiCommandPort)
        add(Kind::kSmiCommand, write->value, write->value);
      else
        add(Kind::kPortWrite, write->port, write->port);
    } else if (const auto *smi = std::get_if<sim::SmiWrite>(&access)) {
      add(Kind::kSmiCommand, smi->value, smi->value);
    } else if (const auto *msr_read = std::get_if<sim::MsrRead>(&access)) {
      add(Kind::kMsrRead, msr_read->index, msr_read->index);
    } else if (const auto *msr_write = std::get_if<sim::MsrWrite>(&access)) {
      add(Kind::kMsrWrite, msr_write->index, msr_write->index);
    } else if (const auto *map = std::get_if<sim::MemoryMap>(&access)) {
      add(Kind::kMap, static_cast<std::uint32_t>(map->physical),
          static_cast<std::uint32_t>(map->physical + map->length - 1));
    } else if (const auto *event = std::get_if<sim::DeviceEvent>(&access)) {
      std::smatch match;
      if (event->device != "smbus" || !std::regex_search(event->text, match, kSmbusTransfer)) continue;
      const auto target = static_cast<std::uint32_t>(std::stoul(match[2], nullptr, 16) << kSmbusAddressShift |
                                                     std::stoul(match[3], nullptr, 16));
      add(match[1] == "read" ? Kind::kSmbusRead : Kind::kSmbusWrite, target, target);
    }
  }
}

// Every call of every operation of the catalogue on every shipped profile,
// each call's accesses given to its own item's group.
class CatalogueAccesses : public LoadedLibrary {
 protected:
  const std::vector<Reached> &reached() {
    static const std::vector<Reached> all = [this] {
      std::vector<Reached> reached;
      for (const std::string &profile_name : profile_test::shipped_profile_names()) {
        const sim::BoardDescription profile = profile_test::shipped_profile(profile_name);
        LoadOn(profile.scenario, profile.knobs);
        std::vector<std::uint32_t> buffer;
        for (const auto &operation : catalogue_operations::CatalogueOperations()) {
          for (const catalogue_operations::ItemCall &call : operation.calls) {
            sim::board().log().clear();
            catalogue_operations::Perform(call, buffer);
            const unsigned group = catalogue().describe(call.position).id >> kGroupShift;
            AddTargets(sim::board().log().entries(), group, profile_name + ": " + operation.name, reached);
          }
        }
      }
      return reached;
    }();
    return all;
  }
};

bool Within(const AllowedTarget &row, const Reached &target) {
  return row.kind == target.kind && row.first <= target.first && target.last <= row.last;
}

bool AllowedFor(const AllowedTarget &row, unsigned group) { return (row.groups >> group & 1) != 0; }

std::string Owners(std::uint32_t groups) {
  std::string owners;
  for (unsigned group = 0; group < 32; ++group) {
    if ((groups >> group & 1) != 0) owners += " " + sim::hex(group, 2);
  }
  return owners;
}

TEST_F(CatalogueAccesses, EachReachesOnlyWhatItsGroupIsAllowed) {
  for (const Reached &target : reached()) {
    const auto row = std::ranges::find_if(
        kAllowedTargets, [&](const AllowedTarget &allowed) { return Within(allowed, target); });
    if (row == std::end(kAllowedTargets)) {
      ADD_FAILURE() << Describe(target) << ": allowed to no group";
    } else if (!AllowedFor(*row, target.group)) {
      ADD_FAILURE() << Describe(target) << ": allowed only to group" << Owners(row->groups);
    }
  }
}

TEST_F(CatalogueAccesses, NoSmbusWriteReachesTheMemoryModules) {
  for (const Reached &target : reached()) {
    const std::uint32_t address = target.first >> kSmbusAddressShift;
    EXPECT_FALSE(target.kind == Kind::kSmbusWrite && address >= access_targets::kFirstModuleChip &&
                 address <= access_targets::kLastModuleChip)
        << Describe(target);
  }
}

TEST_F(CatalogueAccesses, EveryGroupReachesEveryTargetItIsAllowed) {
  for (const AllowedTarget &row : kAllowedTargets) {
    for (unsigned group = 0; group < 32; ++group) {
      if (!AllowedFor(row, group)) continue;
      EXPECT_TRUE(std::ranges::any_of(
          reached(), [&](const Reached &target) { return target.group == group && Within(row, target); }))
          << KindName(row.kind) << " " << sim::hex(row.first) << " is never reached by group "
          << sim::hex(group, 2);
    }
  }
}

// A written target is named in one row alone: a group's own, or one that
// names every group that shares it.
TEST(AccessTargetTable, NamesEachWrittenTargetOnce) {
  for (const AllowedTarget &row : kAllowedTargets) {
    for (const AllowedTarget &other : kAllowedTargets) {
      const bool written =
          row.kind == Kind::kPortWrite || row.kind == Kind::kMsrWrite || row.kind == Kind::kSmbusWrite;
      const bool overlap =
          &row != &other && row.kind == other.kind && row.first <= other.last && other.first <= row.last;
      EXPECT_FALSE(written && overlap) << KindName(row.kind) << " " << sim::hex(row.first) << " in two rows";
    }
  }
}

}  // namespace
