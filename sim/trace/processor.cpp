/*
 * Describes MSR accesses and CPUID reads as trace events, with names for the registers it knows.
 * Accesses to the overclocking mailbox's MSR branch off to their own decoding under a separate
 * device name, because the value there is a command or a completion and not a plain number. The
 * tables are constant and no state is kept between events, so a command and its later completion
 * are decoded independently.
 */
#include "sim/trace/processor.h"

#include <map>
#include <string>

#include "sim/cpu/overclocking_mailbox.h"
#include "sim/cpu/overclocking_mailbox_settings.h"
#include "sim/cpu/processor.h"

namespace sim {
namespace {

const std::map<std::uint32_t, const char *> kMsrNames{
    {kPlatformInfoMsr, "platform info"},
    {kOcMailboxMsr, "overclocking mailbox"},
    {kFlexRatioMsr, "flex ratio"},
    {kMiscEnableMsr, "misc enable"},
    {kTurboRatioLimitMsr, "turbo ratio limit"},
    {kRingRatioLimitMsr, "ring ratio limit"},
    {kEfficientTurboRatioLimitMsr, "efficient-core turbo ratio limit"},
};

const std::map<std::uint8_t, const char *> kMailboxCommands{
    {kOcReadCapability, "read capability"},
    {kOcReadVfRecord, "read V/F record"},
    {kOcWriteVfRecord, "write V/F record"},
    {kOcReadGlobalConfig, "read global configuration"},
    {kOcWriteGlobalConfig, "write global configuration"},
    {kOcReadAvxRatioOffset, "read AVX ratio offset"},
    {kOcWriteAvxRatioOffset, "write AVX ratio offset"},
};

const std::map<std::uint8_t, const char *> kMailboxDomains{
    {kOcDomainCore, "core"}, {kOcDomainGraphics, "graphics"},
    {kOcDomainRing, "ring"}, {kOcDomainSystemAgent, "system agent"},
    {kOcDomainL2, "L2"},
};

const std::map<std::uint8_t, const char *> kMailboxCompletions{
    {kOcCompletionSuccess, "success"},
    {kOcCompletionUnknownCommand, "unknown command"},
    {kOcCompletionUnsupportedDomain, "unsupported domain"},
};

// Both arguments must have the same key type for the template to deduce it, so callers pass
// exactly the integer type of the table. A key without a name prints as the bare number.
template <typename Key>
std::string named(const std::map<Key, const char *> &names, Key key, int digits) {
  const auto name = names.find(key);
  return hex(key, digits) + (name == names.end() ? "" : std::string(" (") + name->second + ")");
}

std::string msr_text(std::uint32_t index) { return named(kMsrNames, index, 3); }

// Cuts one byte out of a mailbox value: 0x1234 with a shift of 8 gives 0x12.
std::uint8_t field(std::uint64_t value, unsigned shift) {
  return static_cast<std::uint8_t>(value >> shift & kOcByteMask);
}

std::string data_text(std::uint64_t value) { return " data " + hex(value & kOcDataMask, 8); }

// A write with the busy bit starts a command.
std::string mailbox_write(std::uint64_t value) {
  // Command and domain are decoded only when the busy bit is set, since the write is otherwise no
  // command; the data is printed either way.
  if (!(value & kOcMailboxBusy)) return "write without busy: no command" + data_text(value);
  return "command " + named(kMailboxCommands, field(value, kOcCommandShift), 2) + " domain " +
         named(kMailboxDomains, field(value, kOcDomainShift), 1) + data_text(value);
}

std::string mailbox_read(std::uint64_t value) {
  // While the busy bit is set, neither completion nor data is reported. Once it is clear, the
  // completion code is taken from the same byte that carries the command in a write.
  if (value & kOcMailboxBusy) return "busy";
  return "completion " + named(kMailboxCompletions, field(value, kOcCommandShift), 2) + data_text(value);
}

}  // namespace

TraceEvent describe_msr_read(const MsrRead &access) {
  if (access.index == kOcMailboxMsr) return {"oc-mailbox", "read " + mailbox_read(access.value)};
  // The value is printed even for an unknown register, with the remark after it.
  return {"msr", "read " + msr_text(access.index) + " = " + hex(access.value, 16) +
                     (access.known ? "" : " (no such register)")};
}

TraceEvent describe_msr_write(const MsrWrite &access) {
  if (access.index == kOcMailboxMsr) return {"oc-mailbox", mailbox_write(access.value)};
  return {"msr", "write " + msr_text(access.index) + " <- " + hex(access.value, 16)};
}

TraceEvent describe_cpuid(const CpuidRead &access) {
  return {"cpuid", "leaf " + hex(access.leaf) + " subleaf " + hex(access.subleaf) + ": eax " +
                       hex(access.result.eax, 8) + " ebx " + hex(access.result.ebx, 8) + " ecx " +
                       hex(access.result.ecx, 8) + " edx " + hex(access.result.edx, 8)};
}

}  // namespace sim
