#include "items/platform/oc_mailbox.h"

#include <atomic>

#include "contract/driver.h"
#include "items/core/spin_guard.h"
#include "items/platform/busy_delay.h"
#include "items/platform/platform_status.h"
#include "items/platform/processor_msrs.h"

namespace {

// The command word, the register's high half: command (completion code on
// the way out), param1, param2, busy.
constexpr std::uint32_t kCommandBusy = 0x80000000;  // bit 63 of the register
constexpr std::uint32_t kCompletionMask = 0xFF;
constexpr unsigned kParam1Shift = 8;
constexpr unsigned kParam2Shift = 16;

// Commands of the typed operations; the AVX ratio offset's are in the header.
constexpr std::uint8_t kReadCapability = 0x01;
constexpr std::uint8_t kReadVfSettings = 0x10;
constexpr std::uint8_t kWriteVfSettings = 0x11;
constexpr std::uint8_t kReadGlobalConfig = 0x14;
constexpr std::uint8_t kWriteGlobalConfig = 0x15;

// Waits.
constexpr std::uint32_t kReadyPolls = 1000;
constexpr std::uint32_t kPollDelayMilliseconds = 1;
constexpr std::uint32_t kSettleMilliseconds = 10;

// Capability word.
constexpr std::uint32_t kMaxOcRatioLimitMask = 0xFF;
constexpr unsigned kRatioOcSupportedBit = 8;
constexpr unsigned kCapabilityBit9 = 9;
constexpr unsigned kCapabilityBit10 = 10;

// Packed V/F settings.
constexpr std::uint32_t kRatioMask = 0xFF;
constexpr unsigned kTargetShift = 8;
constexpr std::uint32_t kTargetMask = 0xFFF;
constexpr unsigned kTargetModeShift = 20;
constexpr unsigned kOffsetShift = 21;
constexpr std::uint32_t kOffsetMask = 0x7FF;

// Global configuration word.
constexpr unsigned kConfigBit2Shift = 2;
constexpr unsigned kConfigBit3Shift = 3;

// Voltage codes are in 1/1024 V.
constexpr std::uint32_t kMillivoltsPerVolt = 1000;
constexpr std::uint32_t kCodesPerVolt = 1024;
// Half of each divisor, so that the integer divisions round to the nearest unit instead of down.
constexpr std::uint32_t kToCodeRounding = 500;
constexpr std::uint32_t kToMillivoltsRounding = 512;
constexpr std::uint32_t kMaxTargetCode = 0xFFF;
constexpr std::uint32_t kMaxOffsetMillivolts = 1000;
// Bit 10 is the sign of the 11-bit offset field, so a positive code of 0x400 would read back as
// negative.
constexpr std::uint32_t kMaxPositiveOffsetCode = 0x3FF;
constexpr std::uint16_t kNegativeMillivolts = 0x8000;
constexpr std::uint16_t kMagnitudeMask = 0x7FFF;
constexpr std::uint32_t kOffsetSignBit = 0x400;
// Two to the power of 11: a negative field value f stands for f - 0x800.
constexpr std::uint32_t kOffsetFieldSpan = 0x800;

// Guards the register from a transaction's first poll to its result.
std::atomic_flag g_ocMailboxGuard = ATOMIC_FLAG_INIT;

// The register's two halves in the driver's word order: data is the low word, command the high
// one.
struct MailboxValue {
  std::uint32_t data;
  std::uint32_t command;
};

MailboxValue ReadMailboxRegister() {
  std::uint32_t value[2] = {};
  Xelt_ReadMSR(kOcMailboxMsr, value);
  return {value[0], value[1]};
}

void WriteMailboxRegister(MailboxValue value) {
  const std::uint32_t words[2] = {value.data, value.command};
  Xelt_WriteMSR(kOcMailboxMsr, words);
}

// Reading the V/F settings of domain 2 with param2 0 gives 0x10 | 2 << 8 = 0x210. Transact adds
// the busy bit, which makes it 0x80000210.
std::uint32_t CommandWord(std::uint8_t command, std::uint8_t param1, std::uint8_t param2) {
  return command | std::uint32_t{param1} << kParam1Shift | std::uint32_t{param2} << kParam2Shift;
}

// data is both the word to send and the place for the answer. If the mailbox is not ready, the
// function returns before anything is sent, and data and completion keep their old contents. The
// guard is held through the waits, so another thread's command cannot replace the answer before it
// is read. WaitMailboxReady takes no guard itself and can be called from here.
std::uint32_t Transact(std::uint32_t commandWord, std::uint32_t *data, std::uint32_t *completion) {
  SpinGuard guard(g_ocMailboxGuard);
  const std::uint32_t ready = WaitMailboxReady();
  if (ready != kStatusSuccess) {
    return ready;
  }
  WriteMailboxRegister({*data, commandWord | kCommandBusy});
  // A command that never ends shows in the read-backs: busy, with the
  // command byte, never 0, where the completion code belongs.
  WaitMailboxReady();
  const MailboxValue first = ReadMailboxRegister();
  // The second sample is taken after a pause to compare with the first; the result handed back
  // comes from the first.
  DelayMilliseconds(kSettleMilliseconds);
  const MailboxValue second = ReadMailboxRegister();
  if (first.command != second.command && first.data != second.data) {
    return kStatusInvalidParameter;
  }
  *completion = first.command & kCompletionMask;
  *data = first.data;
  return kStatusSuccess;
}

std::uint8_t Bit(std::uint32_t word, unsigned bit) { return static_cast<std::uint8_t>(word >> bit & 1); }

// The limit is applied to the magnitude, and the sign is put back at the end. -100 mV becomes
// (102400 + 500) / 1000 = 102, returned as -102, which is 0x79A in 11 bits. +1000 mV would give
// 1024 and is cut to 1023, while -1000 mV keeps 1024, because -1024 still fits the field.
std::int16_t OffsetToCode(std::int16_t millivolts) {
  const auto bits = static_cast<std::uint16_t>(millivolts);
  const bool negative = (bits & kNegativeMillivolts) != 0;
  std::uint32_t magnitude = negative ? static_cast<std::uint16_t>(-bits) & kMagnitudeMask : bits;
  if (magnitude > kMaxOffsetMillivolts) {
    magnitude = kMaxOffsetMillivolts;
  }
  std::uint32_t code = (magnitude * kCodesPerVolt + kToCodeRounding) / kMillivoltsPerVolt;
  if (!negative && code > kMaxPositiveOffsetCode) {
    code = kMaxPositiveOffsetCode;
  }
  return static_cast<std::int16_t>(negative ? -static_cast<std::int32_t>(code)
                                            : static_cast<std::int32_t>(code));
}

// Undoes the two's complement by hand because the field has 11 bits, not 16. 0x79A has bit 10 set,
// so the magnitude is 0x800 - 0x79A = 102, and (102000 + 512) / 1024 = 100 gives -100 mV.
std::int16_t OffsetToMillivolts(std::int16_t code) {
  const std::uint32_t field = static_cast<std::uint16_t>(code) & kOffsetMask;
  const bool negative = (field & kOffsetSignBit) != 0;
  const std::uint32_t magnitude = negative ? kOffsetFieldSpan - field : field;
  const auto millivolts =
      static_cast<std::int32_t>((magnitude * kMillivoltsPerVolt + kToMillivoltsRounding) / kCodesPerVolt);
  return static_cast<std::int16_t>(negative ? -millivolts : millivolts);
}

}  // namespace

// The register is read at least once, and even a mailbox that is ready at the first read costs one
// delay. The last read decides the result.
std::uint32_t WaitMailboxReady() {
  bool busy = true;
  std::uint32_t polls = 0;
  do {
    busy = (ReadMailboxRegister().command & kCommandBusy) != 0;
    DelayMilliseconds(kPollDelayMilliseconds);
    ++polls;
  } while (busy && polls < kReadyPolls);
  return busy ? kStatusTimeout : kStatusSuccess;
}

std::uint32_t OcMailboxRead(std::uint32_t commandWord, std::uint32_t *data, std::uint32_t *completion) {
  return Transact(commandWord, data, completion);
}

std::uint32_t OcMailboxWrite(std::uint32_t commandWord, std::uint32_t data, std::uint32_t *completion) {
  // data is this function's own copy, so the answer written through the pointer does not reach the
  // caller.
  return Transact(commandWord, &data, completion);
}

// DomainId must be set beforehand, since it goes out as param1. The returned status can be success
// although the fields were not filled; the completion code tells the two apart.
std::uint32_t ReadOcCapability(OC_CAPABILITY *capability, std::uint32_t *completion) {
  std::uint32_t data = 0;
  const std::uint32_t status =
      OcMailboxRead(CommandWord(kReadCapability, capability->DomainId, 0), &data, completion);
  if (OcMailboxSucceeded(status, completion)) {
    capability->MaxOcRatioLimit = static_cast<std::uint8_t>(data & kMaxOcRatioLimitMask);
    capability->RatioOcSupported = Bit(data, kRatioOcSupportedBit);
    capability->CapabilityBit9 = Bit(data, kCapabilityBit9);
    capability->CapabilityBit10 = Bit(data, kCapabilityBit10);
  }
  return status;
}

// DomainId and Param2 select what is read and stay unchanged. A data word of 0xF3400032 gives
// ratio 0x32 = 50, target 0, mode 0 and offset field 0x79A, which is -100 mV.
std::uint32_t ReadVfItem(VF_ITEM *item, std::uint32_t *completion) {
  std::uint32_t data = 0;
  const std::uint32_t status =
      OcMailboxRead(CommandWord(kReadVfSettings, item->DomainId, item->Param2), &data, completion);
  if (OcMailboxSucceeded(status, completion)) {
    VF_SETTINGS &settings = item->VfSettings;
    settings.MaxOcRatio = static_cast<std::uint8_t>(data & kRatioMask);
    settings.VoltageTargetMode = Bit(data, kTargetModeShift);
    ConvertVoltageTarget(static_cast<std::uint16_t>(data >> kTargetShift & kTargetMask),
                         &settings.VoltageTarget, kCodeToMillivolts);
    ConvertVoltageOffset(static_cast<std::int16_t>(data >> kOffsetShift & kOffsetMask),
                         &settings.VoltageOffset, kCodeToMillivolts);
  }
  return status;
}

// One write carries all four settings, so a caller changing one must also fill in the others, for
// example from ReadVfItem. Ratio 50, mode 1, target 1200 mV (code 0x4CD) and offset -100 mV
// (0x79A) pack to 0xF354CD32.
std::uint32_t WriteVfItem(VF_ITEM item, std::uint32_t *completion) {
  const VF_SETTINGS &settings = item.VfSettings;
  std::uint16_t target = 0;
  std::int16_t offset = 0;
  ConvertVoltageTarget(settings.VoltageTarget, &target, kMillivoltsToCode);
  ConvertVoltageOffset(settings.VoltageOffset, &offset, kMillivoltsToCode);
  // The masks keep each field inside its own bits. Without the offset mask, the upper bits of a
  // negative code would not be cut explicitly to the 11-bit field.
  const std::uint32_t data = settings.MaxOcRatio | (target & kTargetMask) << kTargetShift |
                             (settings.VoltageTargetMode & 1u) << kTargetModeShift |
                             (static_cast<std::uint16_t>(offset) & kOffsetMask) << kOffsetShift;
  return OcMailboxWrite(CommandWord(kWriteVfSettings, item.DomainId, item.Param2), data, completion);
}

std::uint32_t ReadGlobalConfig(GLOBAL_CONFIG *config, std::uint32_t *completion) {
  std::uint32_t data = 0;
  const std::uint32_t status = OcMailboxRead(CommandWord(kReadGlobalConfig, 0, 0), &data, completion);
  if (OcMailboxSucceeded(status, completion)) {
    config->ConfigBit2 = Bit(data, kConfigBit2Shift);
    config->ConfigBit3 = Bit(data, kConfigBit3Shift);
  }
  return status;
}

std::uint32_t WriteGlobalConfig(GLOBAL_CONFIG config, std::uint32_t *completion) {
  // Bits other than 2 and 3 are sent as 0; with both settings at 1 the word is 0xC.
  const std::uint32_t data = (config.ConfigBit2 & 1u) << kConfigBit2Shift | (config.ConfigBit3 & 1u)
                                                                                << kConfigBit3Shift;
  return OcMailboxWrite(CommandWord(kWriteGlobalConfig, 0, 0), data, completion);
}

std::uint32_t ConvertVoltageTarget(std::uint16_t value, std::uint16_t *result, std::uint8_t direction) {
  if (direction == kMillivoltsToCode) {
    // The product is formed in 32 bits, since 16 would overflow from 64 mV up. 1200 mV gives 1229,
    // which converts back to 1200; values from 4000 mV up are held at 0xFFF, the largest code the
    // 12-bit field can carry.
    const std::uint32_t code = (std::uint32_t{value} * kCodesPerVolt + kToCodeRounding) / kMillivoltsPerVolt;
    *result = static_cast<std::uint16_t>(code > kMaxTargetCode ? kMaxTargetCode : code);
  } else if (direction == kCodeToMillivolts) {
    *result = static_cast<std::uint16_t>((std::uint32_t{value} * kMillivoltsPerVolt + kToMillivoltsRounding) /
                                         kCodesPerVolt);
  }
  return kStatusSuccess;
}

std::uint32_t ConvertVoltageOffset(std::int16_t value, std::int16_t *result, std::uint8_t direction) {
  *result = 0;
  if (direction == kMillivoltsToCode) {
    *result = OffsetToCode(value);
  } else if (direction == kCodeToMillivolts) {
    *result = OffsetToMillivolts(value);
  }
  return kStatusSuccess;
}
