// The driver library's functions, acting on the current board. Each one
// records what it was asked in the access log; a request the caller got
// wrong (a null out-pointer, an access width the driver lacks, a handle that
// names nothing) is recorded as a fault and does nothing.
#include "contract/driver.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "sim/base/hex.h"
#include "sim/board/board.h"
#include "sim/exports/progress_callback.h"

namespace {

constexpr int kDone = 1;
constexpr int kRefused = 0;

bool is_port_width(std::uint8_t size) { return size == 1 || size == 2 || size == 4; }

// Callers hold the board's lock. The int functions return this result directly; those that return
// a pointer or an address drop it and return null or 0 themselves.
int refuse(sim::Board &board, std::string what) {
  board.log().add(sim::Fault{std::move(what)});
  return kRefused;
}

std::string port_width_fault(const char *function, std::uint8_t size) {
  return std::string(function) + " with access width " + std::to_string(size);
}

// A recorded SMI's answer: each change put into the held mappings of its
// range.
void show_smi_answers(sim::Board &board, const std::vector<sim::MappingChanges> &answers) {
  // Only a mapping with exactly the answer's start and length is changed; one that merely overlaps
  // it is passed over. Two mappings held of the same range both get the changes, each at offsets
  // counted from the range's start.
  for (const sim::MappingInfo &held : board.memory().open_mappings()) {
    for (const sim::MappingChanges &answer : answers) {
      if (answer.range != sim::MappedRange{held.physical, held.length}) continue;
      for (const sim::ByteChange &change : answer.changes)
        board.memory().show_in_mapping(held.handle, change.offset, change.bytes);
    }
  }
}

}  // namespace

extern "C" {

int TAVRIN_STDCALL GetPortVal(std::uint16_t port, std::uint32_t *value, std::uint8_t size) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!value) return refuse(board, "GetPortVal without a value");
  if (!is_port_width(size)) return refuse(board, port_width_fault("GetPortVal", size));
  *value = board.ports().read(port, size);
  // The simulated port is read first even when a recording exists, so the read still reaches the
  // simulated ports. The recorded value then replaces the result, and the log gets what the caller
  // gets.
  if (const std::uint32_t *recorded = board.replayed_answers().port_reads.next({port, size}))
    *value = *recorded;
  board.log().add(sim::PortRead{port, size, *value});
  return kDone;
}

int TAVRIN_STDCALL SetPortVal(std::uint16_t port, std::uint32_t value, std::uint8_t size) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!is_port_width(size)) return refuse(board, port_width_fault("SetPortVal", size));
  // Masked before logging, so the log and the port get the same value, without bits beyond the
  // access width.
  value &= sim::port_width_mask(size);
  board.log().add(sim::PortWrite{port, size, value});
  board.ports().write(port, value, size);
  return kDone;
}

int TAVRIN_STDCALL SetPortValReg(std::uint16_t port, std::uint32_t value, std::uint8_t size,
                                 const std::uint32_t registers[7]) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!registers) return refuse(board, "SetPortValReg without registers");
  if (!is_port_width(size)) return refuse(board, port_width_fault("SetPortValReg", size));
  value &= sim::port_width_mask(size);
  sim::SmiRegisters loaded;
  // Copied once, so the log entry and the simulated ports see the same register values. The
  // caller's array must hold loaded.size() entries.
  std::copy(registers, registers + loaded.size(), loaded.begin());
  board.log().add(sim::SmiWrite{port, size, value, loaded});
  // A recorded answer stands in for the write: the ports are not touched and only held mappings
  // change. The lookup goes by port and width, not by the value or the registers. Without a
  // recording, the write goes to the simulated ports together with the registers.
  if (const auto *answers = board.replayed_answers().smi_answers.next_once({port, size})) {
    show_smi_answers(board, *answers);
  } else {
    board.ports().write_with_registers(port, value, size, loaded);
  }
  return kDone;
}

int TAVRIN_STDCALL Xelt_ReadMSR(std::uint32_t index, std::uint32_t value[2]) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!value) return refuse(board, "Xelt_ReadMSR without a value");
  std::optional<std::uint64_t> read = board.msrs().read(index);
  // A recorded value counts as a present register even where the simulated board has none.
  if (const std::uint64_t *recorded = board.replayed_answers().msr_reads.next(index)) read = *recorded;
  // An MSR that neither source knows reads as 0 and the call still succeeds; only the log entry's
  // last field, false here, tells it from a register that holds 0.
  std::uint64_t register_value = read.value_or(0);
  // Low half first: 0x0000000100000002 comes back as value[0] = 2 and value[1] = 1, the order
  // Xelt_WriteMSR() takes them in.
  value[0] = static_cast<std::uint32_t>(register_value);
  value[1] = static_cast<std::uint32_t>(register_value >> 32);
  board.log().add(sim::MsrRead{index, register_value, read.has_value()});
  return kDone;
}

int TAVRIN_STDCALL Xelt_WriteMSR(std::uint32_t index, const std::uint32_t value[2]) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!value) return refuse(board, "Xelt_WriteMSR without a value");
  // Widened before the shift, since shifting a 32-bit value by 32 bits is undefined.
  std::uint64_t register_value = (std::uint64_t{value[1]} << 32) | value[0];
  board.log().add(sim::MsrWrite{index, register_value});
  board.msrs().write(index, register_value);
  return kDone;
}

int TAVRIN_STDCALL Xelt_ReadCPUID(std::uint32_t leaf, std::uint32_t subleaf, std::uint32_t regs[4]) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!regs) return refuse(board, "Xelt_ReadCPUID without registers");
  sim::CpuidResult result = board.cpuid().read(leaf, subleaf);
  // Leaf and subleaf together select the recording, and a hit replaces the whole result at once.
  if (const sim::CpuidResult *recorded = board.replayed_answers().cpuid.next({leaf, subleaf}))
    result = *recorded;
  regs[0] = result.eax;
  regs[1] = result.ebx;
  regs[2] = result.ecx;
  regs[3] = result.edx;
  board.log().add(sim::CpuidRead{leaf, subleaf, result});
  return kDone;
}

void *TAVRIN_STDCALL MapPhysToLin(XELT_PHYS physical, std::uint32_t length, XELT_HANDLE *handle) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!handle) {
    refuse(board, "MapPhysToLin without a handle");
    return nullptr;
  }
  void *linear = board.memory().map(physical, length, handle);
  // Asked for even when the mapping failed, so each call with a handle makes one request to the
  // recording.
  const std::vector<std::uint8_t> *recorded = board.replayed_answers().mappings.next({physical, length});
  if (linear && recorded) board.memory().show_in_mapping(*handle, 0, *recorded);
  board.log().add(sim::MemoryMap{physical, length, linear != nullptr});
  return linear;
}

int TAVRIN_STDCALL UnmapPhysicalMemory(XELT_HANDLE handle, void *linear) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  std::optional<sim::MappingInfo> released = board.memory().unmap(handle, linear);
  if (!released) {
    std::ostringstream what;
    what << "UnmapPhysicalMemory of handle " << handle << " with pointer " << linear << ", no such mapping";
    return refuse(board, what.str());
  }
  board.log().add(sim::MemoryUnmap{released->physical, released->length});
  return kDone;
}

XELT_PHYS TAVRIN_STDCALL AllocatePhysMemory(std::uint32_t size, XELT_HANDLE *handle) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  if (!handle) {
    refuse(board, "AllocatePhysMemory without a handle");
    return 0;
  }
  // The caller needs the handle as well as the address: FreePhysMemory() finds the allocation by
  // handle alone.
  auto physical = static_cast<XELT_PHYS>(board.memory().allocate(size, handle));
  board.log().add(sim::MemoryAllocate{size, physical});
  return physical;
}

int TAVRIN_STDCALL FreePhysMemory(XELT_HANDLE handle) {
  sim::Board &board = sim::board();
  sim::BoardLock lock(board.mutex());
  std::optional<sim::AllocationInfo> released = board.memory().free(handle);
  if (!released) {
    std::ostringstream what;
    what << "FreePhysMemory of handle " << handle << ", no such allocation";
    return refuse(board, what.str());
  }
  board.log().add(sim::MemoryFree{released->physical, released->size});
  return kDone;
}

// The callback runs without the board's lock, so that it may call the
// driver itself.
void TAVRIN_STDCALL SEG32_CALLBACK(std::uint64_t callback, void *record) {
  sim::Board &board = sim::board();
  auto address = static_cast<std::uintptr_t>(callback);
  {
    sim::BoardLock lock(board.mutex());
    // Where pointers are 32 bits wide, a callback of 0x100001000 narrows to 0x1000, no longer
    // equals the original and is refused instead of being called at the wrong address.
    if (callback == 0 || address != callback) {
      std::ostringstream what;
      what << "SEG32_CALLBACK with callback " << sim::Hex{callback} << ", not a function address";
      refuse(board, what.str());
      return;
    }
    // Logged before the call, so anything the callback makes the driver log follows it.
    board.log().add(sim::ProgressCall{callback});
  }
  reinterpret_cast<sim::ProgressCallbackFn>(address)(record);
}

}  // extern "C"
