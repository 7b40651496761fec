// The 64 KB firmware mailbox named "RAMB" in the DSDT, found through the FADT
// together with the SMI command port, and copies into and out of it.
#pragma once

#include <cstdint>

constexpr std::uint32_t kNoMailbox = 0xFFFFFFFF;
constexpr std::uint32_t kMailboxSize = 0x10000;

// The SMI command port found with the mailbox, 0 until then.
std::uint32_t GetSmiCommandPort();

// The mailbox's physical address, or kNoMailbox.
std::uint32_t FindFirmwareMailbox();

// Copy bytes offset .. offset+length-1 into or out of the same offsets of the
// mailbox; 1 when done, 0 without a mailbox or for a range past its end.
int WriteMailbox(const void *source, std::uint32_t offset, std::uint32_t length);
int ReadMailbox(void *destination, std::uint32_t offset, std::uint32_t length);
