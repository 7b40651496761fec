// The processor's overclocking mailbox, MSR 0x150: a command word and a
// data word written with the busy bit, then the answer read back once the
// processor has cleared it. Every operation returns kStatusSuccess when the
// transaction ran (its outcome is the completion code, 0 for success),
// kStatusTimeout when the mailbox stayed busy, or kStatusInvalidParameter
// when the two read-backs of the answer disagreed. Transactions of several
// threads never interleave.
#pragma once

#include <cstddef>
#include <cstdint>

#include "items/platform/platform_status.h"

// Domain numbers, the first command parameter.
constexpr std::uint8_t OC_DOMAIN_CORE = 0;
constexpr std::uint8_t OC_DOMAIN_GRAPHICS = 1;
constexpr std::uint8_t OC_DOMAIN_RING = 2;
constexpr std::uint8_t OC_DOMAIN_SYSTEM_AGENT = 4;
constexpr std::uint8_t OC_DOMAIN_L2 = 5;

// The AVX ratio offset word, which callers read and write with
// OcMailboxRead and OcMailboxWrite: its two commands, and the offset in
// bits 9..5.
constexpr std::uint32_t kReadAvxRatioOffset = 0x1A;
constexpr std::uint32_t kWriteAvxRatioOffset = 0x1B;
constexpr unsigned kAvxOffsetShift = 5;
constexpr std::uint32_t kAvxOffsetMask = 0x1F;

// Directions of the voltage conversions.
constexpr std::uint8_t kMillivoltsToCode = 0;
constexpr std::uint8_t kCodeToMillivolts = 1;

struct VF_SETTINGS {
  std::uint8_t MaxOcRatio;
  std::uint8_t VoltageTargetMode;  // only bit 0 is sent
  std::uint16_t VoltageTarget;     // mV, 0 = none
  std::int16_t VoltageOffset;      // mV
};

// The caller's record for the V/F commands; zero-filled before the domain is set.
struct VF_ITEM {
  VF_SETTINGS VfSettings;
  std::uint8_t Param2;
  std::uint8_t DomainId;
};
static_assert(sizeof(VF_ITEM) == 8);
static_assert(offsetof(VF_ITEM, VfSettings) + offsetof(VF_SETTINGS, MaxOcRatio) == 0);
static_assert(offsetof(VF_ITEM, VfSettings) + offsetof(VF_SETTINGS, VoltageTargetMode) == 1);
static_assert(offsetof(VF_ITEM, VfSettings) + offsetof(VF_SETTINGS, VoltageTarget) == 2);
static_assert(offsetof(VF_ITEM, VfSettings) + offsetof(VF_SETTINGS, VoltageOffset) == 4);
static_assert(offsetof(VF_ITEM, Param2) == 6);
static_assert(offsetof(VF_ITEM, DomainId) == 7);

struct OC_CAPABILITY {
  std::uint8_t MaxOcRatioLimit;
  std::uint8_t RatioOcSupported;
  std::uint8_t CapabilityBit9;
  std::uint8_t CapabilityBit10;
  std::uint8_t DomainId;  // input
};
static_assert(sizeof(OC_CAPABILITY) == 5);
static_assert(offsetof(OC_CAPABILITY, MaxOcRatioLimit) == 0);
static_assert(offsetof(OC_CAPABILITY, RatioOcSupported) == 1);
static_assert(offsetof(OC_CAPABILITY, CapabilityBit9) == 2);
static_assert(offsetof(OC_CAPABILITY, CapabilityBit10) == 3);
static_assert(offsetof(OC_CAPABILITY, DomainId) == 4);

struct GLOBAL_CONFIG {
  std::uint8_t ConfigBit2;
  std::uint8_t ConfigBit3;
};
static_assert(sizeof(GLOBAL_CONFIG) == 2);
static_assert(offsetof(GLOBAL_CONFIG, ConfigBit2) == 0);
static_assert(offsetof(GLOBAL_CONFIG, ConfigBit3) == 1);

// A transaction that ran and whose completion code is 0. The code is taken by
// address, so that it is read only after the transaction filled it, also
// when the transaction is an argument of the same call.
inline bool OcMailboxSucceeded(std::uint32_t status, const std::uint32_t *completion) {
  return status == kStatusSuccess && *completion == 0;
}

// Polls the busy bit, one millisecond after each read, at most 1000 times.
std::uint32_t WaitMailboxReady();

// commandWord = command | param1 << 8 | param2 << 16; the busy bit is added
// here. data goes in as the word to send and comes back as the answer.
std::uint32_t OcMailboxRead(std::uint32_t commandWord, std::uint32_t *data, std::uint32_t *completion);
// As OcMailboxRead; the answer's data word is discarded.
std::uint32_t OcMailboxWrite(std::uint32_t commandWord, std::uint32_t data, std::uint32_t *completion);

// The typed commands. A read fills its record only when the transaction ran
// and the completion code is 0; otherwise the record is left as it was.
std::uint32_t ReadOcCapability(OC_CAPABILITY *capability, std::uint32_t *completion);
std::uint32_t ReadVfItem(VF_ITEM *item, std::uint32_t *completion);
std::uint32_t WriteVfItem(VF_ITEM item, std::uint32_t *completion);
std::uint32_t ReadGlobalConfig(GLOBAL_CONFIG *config, std::uint32_t *completion);
std::uint32_t WriteGlobalConfig(GLOBAL_CONFIG config, std::uint32_t *completion);

// Millivolts to the mailbox's 1/1024 V codes and back (kMillivoltsToCode,
// kCodeToMillivolts). Another direction leaves the target's result as it
// was and sets the offset's to 0. Both return kStatusSuccess.
std::uint32_t ConvertVoltageTarget(std::uint16_t value, std::uint16_t *result, std::uint8_t direction);
// To a code: limited to +-1000 mV, and a positive code stays below bit 10;
// the caller masks it to its 11 bits. From a code: the 11-bit field.
std::uint32_t ConvertVoltageOffset(std::int16_t value, std::int16_t *result, std::uint8_t direction);
