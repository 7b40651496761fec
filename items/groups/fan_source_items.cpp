#include "items/groups/fan_source_items.h"

#include <atomic>

#include "items/core/spin_guard.h"
#include "items/core/trace.h"
#include "items/groups/fan_control_table.h"
#include "items/groups/hardware_monitor.h"
#include "items/groups/item_slots.h"
#include "items/platform/global_lock.h"
#include "items/platform/super_io.h"
#include "items/platform/super_io_registers.h"

namespace {

constexpr std::uint8_t kAllBits = 0xFF;

// A bank that codes the GPU-side readings with 0x1F, and leaves an unset source 0x0B.
constexpr std::uint8_t kAlternateBank = 11;
constexpr std::uint8_t kGpuSideCode = 0x0B;
constexpr std::uint8_t kAlternateGpuSideCode = 0x1F;
constexpr std::uint8_t kUnsetCode = 0x1F;
constexpr std::uint8_t kAlternateUnsetCode = 0x0B;

constexpr std::uint32_t kGlobalLockTriesForSources = 1000;

struct SourceCode {
  std::int32_t id;
  std::uint8_t code;
};

// Sources are compared as signed 32-bit numbers, so that kNoSource can be -1; the table's ids take
// the same cast as the host's entries.
constexpr std::int32_t Id(ITEM_ID id) { return static_cast<std::int32_t>(id); }

constexpr SourceCode kSourceCodes[] = {
    {Id(kCpuTemperatureId), 0x1C},        {Id(kBoardTemperatureId), 0x01},
    {Id(kCpuPackageTemperatureId), 0x10}, {Id(kChipsetTemperatureId), 0x07},
    {Id(kRegulatorTemperatureId), 0x03},  {Id(kGpuTemperatureId), kGpuSideCode},
    {Id(0x0406002D), kGpuSideCode},       {Id(0x06030031), kGpuSideCode},
    {Id(0x06030032), kGpuSideCode},       {Id(0x06030034), kGpuSideCode},
    {Id(0x06030036), kGpuSideCode},       {Id(0x0603003A), kGpuSideCode},
    {Id(0x0603003B), kGpuSideCode},       {Id(0x0603003C), kGpuSideCode},
    {Id(0x0603003D), kGpuSideCode},       {Id(0x060300F3), kGpuSideCode},
    {Id(0x060300F4), kGpuSideCode},       {Id(0x060300F5), kGpuSideCode},
    {Id(0x060300F6), kGpuSideCode},
};

// Host buffers hold 32-bit entries; a list is read until its terminator.
constexpr std::uint32_t kEntryBytes = sizeof(std::uint32_t);
// Ends the scan of a large buffer that has no terminator. At most 254 sources follow the fan
// entry, so their count fits the eight-bit cast in StoreSources.
constexpr std::uint32_t kMaxCountedEntries = 255;
constexpr std::uint32_t kFanEntry = 0;
constexpr std::uint32_t kFewestEntries = 2;  // the fan and one source
constexpr std::uint8_t kHighestFan = kFanSourceLists - 1;
constexpr std::uint8_t kNoFan = 0;
constexpr std::uint32_t kTwoSources = 2;
constexpr std::uint32_t kThreeSources = 3;

// The sixteen lists are written by the multi-source item's writes and read by its reads.
std::atomic_flag g_fanSourceListGuard = ATOMIC_FLAG_INIT;

// No range check here: callers keep fan at or below kHighestFan. Fan 16 would land on
// kGpuTemperatureSlot, which holds an item of another class, and the cast would be invalid.
C_FAN_SOURCE_LIST *SourceList(std::uint32_t fan) {
  return static_cast<C_FAN_SOURCE_LIST *>(
      ItemReference(static_cast<ItemSlot>(kFanSourceListFirstSlot + fan)));
}

void OpenWriteWindow() { ClearSioRegBits(kSioDevice07, kSioWriteWindowRegister, kSioWriteWindowClosed); }
void CloseWriteWindow() { SetSioRegBits(kSioDevice07, kSioWriteWindowRegister, kSioWriteWindowClosed); }

// Replaces only the bits outside kept. With 0xA3 in the register, kept 0xE0 and bits 0x1C, it
// writes 0xA0 | 0x1C = 0xBC. The bits are not masked, so a code wider than the field would spill
// into the kept ones.
void UpdateBankRegister(std::uint8_t bank, std::uint8_t reg, std::uint8_t kept, std::uint8_t bits) {
  WriteHwmReg(bank, reg, static_cast<std::uint8_t>((ReadHwmReg(bank, reg) & kept) | bits));
}

std::uint8_t OrDefault(std::uint8_t code, std::uint8_t unset) {
  return code == kUnmappedSource ? unset : code;
}

void ProgramSources(std::uint8_t bank, bool multiSource, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3) {
  const std::uint8_t unset = bank == kAlternateBank ? kAlternateUnsetCode : kUnsetCode;
  UpdateBankRegister(bank, kHwmSourceFormRegister, static_cast<std::uint8_t>(~kHwmMultiSourceForm), 0);
  UpdateBankRegister(bank, kHwmFirstSourceRegister, kHwmSourceKeptBits, c1);
  if (!multiSource) {
    return;
  }
  UpdateBankRegister(bank, kHwmFirstSourceRegister, kHwmSourceKeptBits, OrDefault(c1, unset));
  UpdateBankRegister(bank, kHwmSecondSourceRegister, kHwmSourceKeptBits, OrDefault(c2, unset));
  UpdateBankRegister(bank, kHwmThirdSourceRegister, kHwmSourceKeptBits, OrDefault(c3, unset));
  UpdateBankRegister(bank, kHwmSourceFormRegister, kAllBits, kHwmMultiSourceForm);
}

// Entries of the host buffer before its terminator, counting only whole
// entries inside data_size.
std::uint32_t CountEntries(const ITEM_STATUS &status) {
  // A missing buffer counts as empty, which SetItem then treats as too short.
  if (status.data == nullptr) {
    return 0;
  }
  // A trailing partial entry is dropped: 15 bytes hold 3 whole entries.
  const std::uint32_t whole = status.data_size / kEntryBytes;
  std::uint32_t count = 0;
  // The bounds are tested before the entry is read, so the scan never reads past data_size.
  while (count < whole && count < kMaxCountedEntries &&
         status.data[count] != static_cast<std::uint32_t>(kNoSource)) {
    ++count;
  }
  return count;
}

// Stores the sources (entries 1..sources) in the fan's list.
void StoreSources(C_FAN_SOURCE_LIST &list, const std::uint32_t *entries, std::uint32_t sources) {
  SpinGuard guard(g_fanSourceListGuard);
  // The count goes first because SetSource ignores an index at or above it; in the other order, a
  // growing list would lose its new entries.
  list.SetSourceCnt(static_cast<std::uint8_t>(sources));
  // The second bound keeps i inside the list's array, which SetSource also reads for its trace.
  // Entry 0 is the fan number, hence the offset of one.
  for (std::uint32_t i = 0; i < sources && i < kFanSourceLists; ++i) {
    list.SetSource(static_cast<std::uint8_t>(i), static_cast<std::int32_t>(entries[i + 1]));
  }
}

// Picks the form by count: two or three sources use the multi-source form, any other count
// programs the first source alone. That source cannot be kNoSource, since CountEntries stops
// there, so it is never mistaken for the multi-source request. The ids come from the host's
// entries, so the spin guard is not held while waiting for the global lock.
void SelectSources(std::uint8_t fan, const std::uint32_t *entries, std::uint32_t sources) {
  const auto entry = [entries](std::uint32_t i) { return static_cast<std::int32_t>(entries[i]); };
  if (sources == kThreeSources) {
    BreezoMultiSourceSelection(kNoSource, fan, entry(1), entry(2), entry(3));
  } else if (sources == kTwoSources) {
    BreezoMultiSourceSelection(kNoSource, fan, entry(1), entry(2), 0);
  } else {
    BreezoMultiSourceSelection(entry(1), fan, 0, 0, 0);
  }
}

// Copies the fan's sources and the terminator into the host buffer; false,
// with the buffer untouched, when they do not fit. count receives the
// number of entries reported.
bool CopyList(ITEM_STATUS &status, std::uint32_t fan, std::uint32_t *count) {
  // SetSourceCnt accepts counts up to 15, so the list fits this array. The copy lets the guard go
  // before the host's buffer is written.
  std::int32_t sources[kFanSourceLists];
  std::uint32_t sourceCount = 0;
  const C_FAN_SOURCE_LIST *list = fan <= kHighestFan ? SourceList(fan) : nullptr;
  if (list != nullptr) {
    SpinGuard guard(g_fanSourceListGuard);
    sourceCount = list->GetSourceCnt();
    for (std::uint32_t i = 0; i < sourceCount; ++i) {
      sources[i] = list->GetSource(static_cast<std::uint8_t>(i));
    }
  }
  // An unknown fan reports its terminator as one entry.
  *count = list != nullptr ? sourceCount : 1;
  // Room is needed for the terminator too: three sources take 16 bytes, although GetItem then
  // reports 12, the sources alone.
  if (status.data == nullptr || status.data_size / kEntryBytes < sourceCount + 1) {
    return false;
  }
  for (std::uint32_t i = 0; i < sourceCount; ++i) {
    status.data[i] = static_cast<std::uint32_t>(sources[i]);
  }
  status.data[sourceCount] = static_cast<std::uint32_t>(kNoSource);
  return true;
}

}  // namespace

std::uint8_t GetFanSourceCode(std::int32_t source, bool alternate) {
  for (const SourceCode &entry : kSourceCodes) {
    if (entry.id == source) {
      // Only the shared GPU-side code changes on the alternate bank: kGpuTemperatureId gives 0x0B
      // or 0x1F, while 0x06030012 gives 0x1C on both.
      return alternate && entry.code == kGpuSideCode ? kAlternateGpuSideCode : entry.code;
    }
  }
  return kUnmappedSource;
}

// The fan number is tested before the lock is tried, so an early return never leaves the lock
// held. It also returns silently when the lock is not obtained, with the fan's registers as they
// were.
void BreezoMultiSourceSelection(std::int32_t source, std::uint8_t fan, std::int32_t source1,
                                std::int32_t source2, std::int32_t source3) {
  Trace("BreezoMultiSourceSelection, FanId = %x, Source = %x \n", fan, source);
  // Fans past the table have no bank: their lists are kept, the hardware is left alone.
  if (fan >= kFanControlRecords || AcquireGlobalLock(kGlobalLockTriesForSources) == 0) {
    return;
  }
  OpenWriteWindow();
  const std::uint8_t bank = FanControlTable[fan].Bank;
  const bool alternate = bank == kAlternateBank;
  const bool multiSource = source == kNoSource;
  const std::uint8_t c1 = GetFanSourceCode(multiSource ? source1 : source, alternate);
  const std::uint8_t c2 = multiSource ? GetFanSourceCode(source2, alternate) : kUnmappedSource;
  const std::uint8_t c3 =
      multiSource && source3 != 0 ? GetFanSourceCode(source3, alternate) : kUnmappedSource;
  // Such a fan passes through the window and the lock without a bank write.
  if (bank != kFanWithoutBank) {
    ProgramSources(bank, multiSource, c1, c2, c3);
  }
  // The window closes while the lock is still held, as its register is shared.
  CloseWriteWindow();
  ReleaseGlobalLock();
}

// Every list starts empty; the body fills each entry.
// cppcheck-suppress uninitMemberVar
C_FAN_SOURCE_LIST::C_FAN_SOURCE_LIST(const ITEM_INFO &descriptor) : C_ITEM(descriptor) {
  // The array has no initialiser in the class, and the accessors trace an entry even when it lies
  // above the count.
  for (std::int32_t &source : Sources) {
    source = kNoSource;
  }
}

// The list's contents move through the four accessors below; as an item it just reports success
// and leaves value and data alone.
void C_FAN_SOURCE_LIST::GetItem(ITEM_STATUS *status) { status->status = STS_SUCCESS; }

void C_FAN_SOURCE_LIST::SetItem(ITEM_STATUS *status) { status->status = STS_SUCCESS; }

void C_FAN_SOURCE_LIST::SetSourceCnt(std::uint8_t count) {
  // A count of 16 or more leaves the previous count in force. Lowering the count keeps the old
  // entries in the array, but GetSource hides them.
  if (count < kFanSourceLists) {
    SourceCount = count;
  }
  Trace("SetSourceCnt = %08X:\t", SourceCount);
}

void C_FAN_SOURCE_LIST::SetSource(std::uint8_t i, std::int32_t source) {
  if (i < SourceCount) {
    Sources[i] = source;
  }
  // Traces the entry whether or not it was stored, so i has to stay inside the array even when it
  // is above the count.
  Trace("SetSource = %08X:\t", Sources[i]);
}

std::uint8_t C_FAN_SOURCE_LIST::GetSourceCnt() const {
  Trace("GetSourceCnt  = %08X:\t", SourceCount);
  return SourceCount;
}

std::int32_t C_FAN_SOURCE_LIST::GetSource(std::uint8_t i) const {
  Trace("GetSource = %08X:\t", Sources[i]);
  // Entries at or above the count read as no source, whatever the array still holds.
  return i < SourceCount ? Sources[i] : kNoSource;
}

void C_FAN_MULTI_SOURCE_SWITCH::GetItem(ITEM_STATUS *status) {
  Trace("Group04 MultiSource Switch - GetItem 0x%x.\n", info_.id);
  std::uint32_t count = 0;
  // A negative value becomes a large unsigned fan number and is answered as an unknown fan, with a
  // lone terminator.
  if (!CopyList(*status, static_cast<std::uint32_t>(status->value), &count)) {
    status->status = STS_BUFFER_TOO_SMALL;
    return;
  }
  Trace("bSourceCnt = %08X.\n", count);
  status->data_size = count * kEntryBytes;
  status->status = STS_SUCCESS;
}

void C_FAN_MULTI_SOURCE_SWITCH::SetItem(ITEM_STATUS *status) {
  Trace("Group04 MultiSource Switch - SetItem 0x%x.\n", info_.id);
  const std::uint32_t entries = CountEntries(*status);
  Trace("bSourceCnt = %08X.\n", entries);
  // Set ahead of the checks: a list without a source, or a fan number outside 1 to 15, also ends
  // in success and changes nothing.
  status->status = STS_SUCCESS;
  if (entries < kFewestEntries) {
    return;
  }
  const std::uint32_t sources = entries - 1;
  Trace("bSourceCnt = %08X:\n", sources);
  const auto fan = static_cast<std::uint8_t>(status->data[kFanEntry]);
  C_FAN_SOURCE_LIST *list = fan == kNoFan || fan > kHighestFan ? nullptr : SourceList(fan);
  if (list == nullptr) {
    return;
  }
  // The list is stored before the hardware is programmed, so a later read returns the request even
  // when the fan has no bank or the lock was not obtained.
  StoreSources(*list, status->data, sources);
  SelectSources(fan, status->data, sources);
}

void C_GPU_TEMPERATURE_ITEM::SetItem(ITEM_STATUS *status) {
  if (AcquireGlobalLock(kGlobalLockTries) == 0) {
    return;
  }
  OpenWriteWindow();
  for (const std::uint8_t reg : kHwmGpuTemperatureRegisters) {
    WriteHwmReg(kHwmGpuTemperatureBank, reg, static_cast<std::uint8_t>(status->value));
  }
  CloseWriteWindow();
  ReleaseGlobalLock();
  status->status = STS_SUCCESS;
}
