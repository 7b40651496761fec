#include "items/platform/firmware_mailbox.h"

#include <cstring>

#include "common/acpi_table_search.h"
#include "common/physical_view.h"
#include "items/platform/acpi_tables_guard.h"

namespace {

// The mailbox lookup maps this much of the FADT for its SMI_CMD and DSDT fields.
constexpr std::uint32_t kFadtMailboxProbeLength = 0x7F;
constexpr std::uint32_t kDsdtProbeLength = 44;
constexpr char kMailboxName[] = "RAMB";
constexpr std::uint32_t kMailboxNameLength = sizeof kMailboxName - 1;
// The name object's constant, a dword, follows the four name bytes and a prefix byte.
constexpr std::uint32_t kNameValueOffset = kMailboxNameLength + 1;
constexpr std::uint32_t kNameValueLength = sizeof(std::uint32_t);

std::uint32_t g_mailboxAddress;
std::uint32_t g_smiCommandPort;

// The value of the first "RAMB" name whose constant lies inside the table.
bool FindMailboxName(const PhysicalView &dsdt, std::uint32_t *address) {
  // The scan moves one byte at a time because names in the table's bytecode have no alignment.
  for (std::uint32_t offset = 0; dsdt.holds(offset, kMailboxNameLength); ++offset) {
    // A name at offset 100 has its prefix byte at 104 and its constant at 105 to 108.
    if (std::memcmp(dsdt.bytes() + offset, kMailboxName, kMailboxNameLength) == 0 &&
        dsdt.holds(offset + kNameValueOffset, kNameValueLength)) {
      *address = dsdt.dword(offset + kNameValueOffset);
      return true;
    }
  }
  return false;
}

// Maps only the start of the table, since its length must be known before the whole can be mapped;
// 0 means the header could not be mapped.
std::uint32_t DsdtLength(std::uint32_t dsdtAddress) {
  PhysicalView header(dsdtAddress, kDsdtProbeLength);
  return header.mapped() ? header.dword(kTableLengthOffset) : 0;
}

// The copy callback receives the mailbox's base, so it must add the offset itself.
template <typename Copy>
int TransferMailbox(std::uint32_t offset, std::uint32_t length, Copy copy) {
  const std::uint32_t address = FindFirmwareMailbox();
  // Testing offset first keeps the subtraction from wrapping: offset 0xFFF0 leaves room for 0x10
  // bytes, and offset 0x10000 for none.
  if (address == kNoMailbox || offset > kMailboxSize || length > kMailboxSize - offset) {
    return 0;
  }
  PhysicalView mailbox(address, kMailboxSize);
  if (!mailbox.mapped()) {
    return 0;
  }
  copy(mailbox.bytes());
  return 1;
}

}  // namespace

std::uint32_t GetSmiCommandPort() {
  AcpiTablesGuard guard;
  return g_smiCommandPort;
}

std::uint32_t FindFirmwareMailbox() {
  AcpiTablesGuard guard;
  if (g_mailboxAddress != 0 && g_smiCommandPort != 0) {
    return g_mailboxAddress;
  }
  const XELT_PHYS fadtAddress = FindAcpiTable(kFadtSignature);
  if (fadtAddress == 0) {
    return kNoMailbox;
  }
  std::uint32_t dsdtAddress = 0;
  {
    PhysicalView fadt(fadtAddress, kFadtMailboxProbeLength);
    if (fadt.mapped()) {
      g_smiCommandPort = fadt.dword(kFadtSmiCommandOffset);
      dsdtAddress = fadt.dword(kFadtDsdtOffset);
    }
  }
  if (dsdtAddress == 0) {
    return kNoMailbox;
  }
  const std::uint32_t dsdtLength = DsdtLength(dsdtAddress);
  if (dsdtLength == 0) {
    return kNoMailbox;
  }
  PhysicalView dsdt(dsdtAddress, dsdtLength);
  if (!dsdt.mapped()) {
    return kNoMailbox;
  }
  std::uint32_t address = 0;
  const bool found = FindMailboxName(dsdt, &address);
  g_mailboxAddress = found ? address : 0;
  return found ? address : kNoMailbox;
}

int WriteMailbox(const void *source, std::uint32_t offset, std::uint32_t length) {
  return TransferMailbox(offset, length, [&](unsigned char *mailbox) {
    // The source is an image of the mailbox from offset 0: offset 16 with length 4 copies its
    // bytes 16 to 19, not its first four.
    std::memcpy(mailbox + offset, static_cast<const unsigned char *>(source) + offset, length);
  });
}

int ReadMailbox(void *destination, std::uint32_t offset, std::uint32_t length) {
  return TransferMailbox(offset, length, [&](const unsigned char *mailbox) {
    std::memcpy(static_cast<unsigned char *>(destination) + offset, mailbox + offset, length);
  });
}
