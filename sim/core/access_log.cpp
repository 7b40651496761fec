/*
 * Keeps the board's accesses in the order they were added and prints each kind as its name with
 * its fields in braces. add() stores an entry and then shows the stored copy to the listener, both
 * under one lock, so the listener sees entries in log order. Printing an Access picks the operator
 * of the kind it holds.
 */
#include "sim/core/access_log.h"

#include "sim/base/hex.h"

namespace sim {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The text with control characters and quotes escaped, in quotes.
void print_quoted(std::ostream &out, const std::string &text) {
  out << '"';
  for (char c : text) {
    switch (c) {
      case '\r':
        out << "\\r";
        break;
      case '\n':
        out << "\\n";
        break;
      case '\t':
        out << "\\t";
        break;
      case '"':
        out << "\\\"";
        break;
      case '\\':
        out << "\\\\";
        break;
      default:
        // The cast matters where char is signed: bytes from 0x80 up would be negative, compare
        // below 0x20 and be escaped. As it is they pass through unchanged, while 0x1B prints as
        // \x1B.
        if (auto byte = static_cast<unsigned char>(c); byte < 0x20) {
          out << "\\x" << kHexDigits[byte >> 4] << kHexDigits[byte & 0xF];
        } else {
          out << c;
        }
    }
  }
  out << '"';
}

// Leaves the brace open so that SmiWrite can add its registers; each caller closes it.
void print_port_access(std::ostream &out, const char *kind, std::uint16_t port, std::uint8_t size,
                       std::uint32_t value) {
  // A std::uint8_t would print as a character, so size is widened to print as a number.
  out << kind << "{port " << Hex{port} << ", size " << unsigned{size} << ", value " << Hex{value};
}

}  // namespace

std::ostream &operator<<(std::ostream &out, const PortRead &access) {
  print_port_access(out, "PortRead", access.port, access.size, access.value);
  return out << '}';
}

std::ostream &operator<<(std::ostream &out, const PortWrite &access) {
  print_port_access(out, "PortWrite", access.port, access.size, access.value);
  return out << '}';
}

std::ostream &operator<<(std::ostream &out, const SmiWrite &access) {
  print_port_access(out, "SmiWrite", access.port, access.size, access.value);
  out << ", registers";
  for (std::uint32_t value : access.registers) out << ' ' << Hex{value};
  return out << '}';
}

std::ostream &operator<<(std::ostream &out, const MsrRead &access) {
  out << "MsrRead{index " << Hex{access.index} << ", value " << Hex{access.value};
  // The closing brace is part of both choices, so the note on an unknown register falls inside it.
  return out << (access.known ? "}" : ", unknown register}");
}

std::ostream &operator<<(std::ostream &out, const MsrWrite &access) {
  return out << "MsrWrite{index " << Hex{access.index} << ", value " << Hex{access.value} << '}';
}

std::ostream &operator<<(std::ostream &out, const CpuidRead &access) {
  return out << "CpuidRead{leaf " << Hex{access.leaf} << ", subleaf " << Hex{access.subleaf} << ", eax "
             << Hex{access.result.eax} << ", ebx " << Hex{access.result.ebx} << ", ecx "
             << Hex{access.result.ecx} << ", edx " << Hex{access.result.edx} << '}';
}

std::ostream &operator<<(std::ostream &out, const MemoryMap &access) {
  out << "MemoryMap{physical " << Hex{access.physical} << ", length " << Hex{access.length};
  return out << (access.mapped ? "}" : ", failed}");
}

std::ostream &operator<<(std::ostream &out, const MemoryUnmap &access) {
  return out << "MemoryUnmap{physical " << Hex{access.physical} << ", length " << Hex{access.length} << '}';
}

std::ostream &operator<<(std::ostream &out, const MemoryAllocate &access) {
  return out << "MemoryAllocate{size " << Hex{access.size} << ", physical " << Hex{access.physical} << '}';
}

std::ostream &operator<<(std::ostream &out, const MemoryFree &access) {
  return out << "MemoryFree{physical " << Hex{access.physical} << ", size " << Hex{access.size} << '}';
}

std::ostream &operator<<(std::ostream &out, const SleepCall &access) {
  return out << "SleepCall{" << access.milliseconds << " ms}";
}

std::ostream &operator<<(std::ostream &out, const DebugLine &access) {
  out << "DebugLine{";
  // Quoted and escaped so that text with line breaks still takes a single line of output.
  print_quoted(out, access.text);
  return out << '}';
}

std::ostream &operator<<(std::ostream &out, const ProgressCall &access) {
  return out << "ProgressCall{callback " << Hex{access.callback} << '}';
}

std::ostream &operator<<(std::ostream &out, const DeviceEvent &access) {
  return out << "DeviceEvent{" << access.device << ": " << access.text << '}';
}

std::ostream &operator<<(std::ostream &out, const Fault &access) {
  return out << "Fault{" << access.what << '}';
}

std::ostream &operator<<(std::ostream &out, const Access &access) {
  // Each kind in the variant needs its own operator<<. Without one, the entry would convert back
  // to an Access and this operator would call itself without end.
  std::visit([&out](const auto &entry) { out << entry; }, access);
  return out;
}

void AccessLog::add(Access access) {
  BoardLock lock(mutex_);
  entries_.push_back(std::move(access));
  // Passes the stored entry because access has been moved from. The reference is good only during
  // the call, as a later add can reallocate the vector. The test is needed because calling an
  // empty std::function throws.
  if (listener_) listener_(entries_.back());
}

void AccessLog::set_listener(std::function<void(const Access &)> listener) {
  BoardLock lock(mutex_);
  // Entries already in the log are not replayed to a new listener.
  listener_ = std::move(listener);
}

void AccessLog::clear() {
  BoardLock lock(mutex_);
  // The listener stays in place and hears of later entries.
  entries_.clear();
}

std::vector<Access> AccessLog::entries() const {
  BoardLock lock(mutex_);
  // Returns a copy made under the lock, so the caller can walk it while the log grows or is
  // cleared.
  return entries_;
}

}  // namespace sim
