// The access log: everything a library asked of the board, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "sim/base/board_mutex.h"
#include "sim/core/board_reset.h"
#include "sim/core/ports.h"

namespace sim {

struct PortRead {
  std::uint16_t port = 0;
  std::uint8_t size = 0;
  std::uint32_t value = 0;
  bool operator==(const PortRead &) const = default;
};

struct PortWrite {
  std::uint16_t port = 0;
  std::uint8_t size = 0;
  std::uint32_t value = 0;
  bool operator==(const PortWrite &) const = default;
};

// A register-loaded port write (SetPortValReg), the way software SMIs are raised.
struct SmiWrite {
  std::uint16_t port = 0;
  std::uint8_t size = 0;
  std::uint32_t value = 0;
  SmiRegisters registers{};
  bool operator==(const SmiWrite &) const = default;
};

struct MsrRead {
  std::uint32_t index = 0;
  std::uint64_t value = 0;
  bool known = true;  // false: the board has no such register and answered 0
  bool operator==(const MsrRead &) const = default;
};

struct MsrWrite {
  std::uint32_t index = 0;
  std::uint64_t value = 0;
  bool operator==(const MsrWrite &) const = default;
};

// The registers a CPUID instruction answers in.
struct CpuidResult {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
  bool operator==(const CpuidResult &) const = default;
};

struct CpuidRead {
  std::uint32_t leaf = 0;
  std::uint32_t subleaf = 0;
  CpuidResult result;
  bool operator==(const CpuidRead &) const = default;
};

struct MemoryMap {
  std::uint64_t physical = 0;
  std::uint32_t length = 0;
  bool mapped = true;
  bool operator==(const MemoryMap &) const = default;
};

struct MemoryUnmap {
  std::uint64_t physical = 0;
  std::uint32_t length = 0;
  bool operator==(const MemoryUnmap &) const = default;
};

struct MemoryAllocate {
  std::uint32_t size = 0;
  std::uint64_t physical = 0;  // 0: refused
  bool operator==(const MemoryAllocate &) const = default;
};

struct MemoryFree {
  std::uint64_t physical = 0;
  std::uint32_t size = 0;
  bool operator==(const MemoryFree &) const = default;
};

struct SleepCall {
  std::uint32_t milliseconds = 0;
  bool operator==(const SleepCall &) const = default;
};

struct DebugLine {
  std::string text;
  bool operator==(const DebugLine &) const = default;
};

// A progress record handed to the caller's callback (SEG32_CALLBACK).
struct ProgressCall {
  std::uint64_t callback = 0;
  bool operator==(const ProgressCall &) const = default;
};

// What a device decided on an access or on its own (configuration mode
// entered, a transfer ended), in its own terms: the device as a bus
// analyser names it, and the decision. A device logs it when it decides,
// so after the write that caused it and before the read that returns it.
struct DeviceEvent {
  std::string device;
  std::string text;
  bool operator==(const DeviceEvent &) const = default;
};

// A request the board refused because the caller got it wrong.
struct Fault {
  std::string what;
  bool operator==(const Fault &) const = default;
};

using Access = std::variant<PortRead, PortWrite, SmiWrite, MsrRead, MsrWrite, CpuidRead, MemoryMap,
                            MemoryUnmap, MemoryAllocate, MemoryFree, SleepCall, DebugLine, ProgressCall,
                            DeviceEvent, Fault, BoardReset>;

std::ostream &operator<<(std::ostream &out, const PortRead &access);
std::ostream &operator<<(std::ostream &out, const PortWrite &access);
std::ostream &operator<<(std::ostream &out, const SmiWrite &access);
std::ostream &operator<<(std::ostream &out, const MsrRead &access);
std::ostream &operator<<(std::ostream &out, const MsrWrite &access);
std::ostream &operator<<(std::ostream &out, const CpuidRead &access);
std::ostream &operator<<(std::ostream &out, const MemoryMap &access);
std::ostream &operator<<(std::ostream &out, const MemoryUnmap &access);
std::ostream &operator<<(std::ostream &out, const MemoryAllocate &access);
std::ostream &operator<<(std::ostream &out, const MemoryFree &access);
std::ostream &operator<<(std::ostream &out, const SleepCall &access);
std::ostream &operator<<(std::ostream &out, const DebugLine &access);
std::ostream &operator<<(std::ostream &out, const ProgressCall &access);
std::ostream &operator<<(std::ostream &out, const DeviceEvent &access);
std::ostream &operator<<(std::ostream &out, const Fault &access);
std::ostream &operator<<(std::ostream &out, const Access &access);

class AccessLog {
 public:
  explicit AccessLog(BoardMutex &mutex) : mutex_(mutex) {}

  void add(Access access);
  void clear();
  // Called with each access as it is added, under the board's lock; an
  // empty function stops it.
  void set_listener(std::function<void(const Access &)> listener);
  std::vector<Access> entries() const;

  // The entries of one kind, in order: log.of<sim::PortWrite>().
  template <typename Kind>
  std::vector<Kind> of() const {
    BoardLock lock(mutex_);
    std::vector<Kind> found;
    for (const Access &access : entries_) {
      if (const Kind *entry = std::get_if<Kind>(&access)) found.push_back(*entry);
    }
    return found;
  }

 private:
  BoardMutex &mutex_;
  std::vector<Access> entries_;
  std::function<void(const Access &)> listener_;
};

}  // namespace sim
