/*
 * Builds a small set of ACPI tables byte by byte, places them in the board's memory and keeps a
 * copy of each for lookup by signature. Builders fill a byte vector, finish() sets length and
 * checksum for the tables with a standard header, and publish() stores the result in both places.
 * The root pointer and the two service records go to memory only. A variation changes one detail
 * of this layout, such as leaving out the root pointer.
 */
#include "sim/firmware/acpi_table_image.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "sim/base/byte_words.h"

namespace sim {
namespace {

constexpr std::uint32_t kHeaderSize = 36;
constexpr std::uint32_t kLengthOffset = 4;
constexpr std::uint32_t kChecksumOffset = 9;
constexpr std::string_view kOemId = "ZOVI  ";
constexpr std::string_view kOemTableId = "ZOVIBRD ";

constexpr std::string_view kRootPointerSignature = "RSD PTR ";
constexpr std::uint32_t kRootPointerChecksumOffset = 8;
constexpr std::uint32_t kRootPointerOemOffset = 9;
constexpr std::uint32_t kRootPointerRsdtOffset = 16;

constexpr std::uint32_t kFadtLength = 116;
constexpr std::uint32_t kFadtFirmwareCtrlOffset = 36;
constexpr std::uint32_t kFadtDsdtOffset = 40;
constexpr std::uint32_t kFadtSmiCommandOffset = 48;
constexpr std::uint32_t kFadtPm1aEventOffset = 56;
constexpr std::uint32_t kFadtPm1EventLengthOffset = 88;
constexpr std::uint8_t kPm1EventLength = 4;

constexpr std::uint32_t kFacsLength = 64;

// AML: a name object holding a 32-bit constant.
constexpr std::uint8_t kAmlNameOp = 0x08;
constexpr std::uint8_t kAmlDwordPrefix = 0x0C;

// Flash data, flash request and the four capsule-service buffers.
constexpr std::uint32_t kFlashBuffers[] = {0x40000, 0x60000, 0x61000, 0x62000, 0x10000, 0x63000};
// The variable service's request, answer, name and data buffers.
constexpr std::uint32_t kVariableBuffers[] = {0x64000, 0x65000, 0x66000, 0x20000};
constexpr std::uint32_t kRecordAddressesOffset = 8;

using Bytes = std::vector<std::uint8_t>;

// The byte that makes the sum of all bytes 0 modulo 256.
void fix_checksum(Bytes &bytes, std::size_t checksum_offset, std::size_t length) {
  // Zeroed first so that an old checksum does not count. A sum of 0x1F3 leaves 0xF3 and gives
  // 0x0D; a sum that already ends in 00 gives 0x100, which the cast turns into 0.
  bytes[checksum_offset] = 0;
  const unsigned sum =
      std::accumulate(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length), 0u);
  bytes[checksum_offset] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

Bytes header(std::string_view name, std::uint32_t length) {
  Bytes table(length, 0);
  put_text(table, 0, name);
  write_le<std::uint32_t>(table, kLengthOffset, length);
  table[8] = 1;  // revision
  put_text(table, 10, kOemId);
  put_text(table, 16, kOemTableId);
  write_le<std::uint32_t>(table, 24, 1);  // OEM revision
  put_text(table, 28, "ZOVI");
  write_le<std::uint32_t>(table, 32, 1);  // creator revision
  return table;
}

void finish(Bytes &table) {
  // The length is written before the checksum because its bytes are part of the sum. Bytes
  // appended afterwards would make both wrong, so a builder calls this once its contents are
  // complete.
  write_le<std::uint32_t>(table, kLengthOffset, static_cast<std::uint32_t>(table.size()));
  fix_checksum(table, kChecksumOffset, table.size());
}

// Adds 10 bytes for a four-character name: opcode, name, prefix and the value in little-endian
// order. An AML name segment is always four characters, so a name of another length would shift
// what follows.
void append_name(Bytes &aml, std::string_view name, std::uint32_t value) {
  aml.push_back(kAmlNameOp);
  aml.insert(aml.end(), name.begin(), name.end());
  aml.push_back(kAmlDwordPrefix);
  aml.resize(aml.size() + sizeof value);
  write_le(aml, aml.size() - sizeof value, value);
}

Bytes root_pointer() {
  Bytes pointer(kRootPointerLength, 0);
  put_text(pointer, 0, kRootPointerSignature);
  put_text(pointer, kRootPointerOemOffset, kOemId);
  write_le<std::uint32_t>(pointer, kRootPointerRsdtOffset, kRsdtAddress);
  fix_checksum(pointer, kRootPointerChecksumOffset, kRootPointerLength);
  return pointer;
}

Bytes rsdt(AcpiVariation variation) {
  std::vector<std::uint32_t> entries{kSsdtAddress};
  // The unbacked entry stands between SSDT and FADT, so a reader that gives up there misses the
  // FADT. The table is 48 bytes long with it and 44 without.
  if (variation == AcpiVariation::kUnmappableRsdtEntry) entries.push_back(kUnbackedAddress);
  entries.push_back(kFadtAddress);
  Bytes table = header("RSDT", kHeaderSize);
  for (std::uint32_t entry : entries) {
    table.resize(table.size() + 4);
    write_le<std::uint32_t>(table, table.size() - 4, entry);
  }
  finish(table);
  return table;
}

Bytes fadt(AcpiVariation variation) {
  // publish() files the table under the signature in its bytes, so with this variation a lookup of
  // FACP finds nothing.
  Bytes table = header(variation == AcpiVariation::kFadtOtherSignature ? "FACQ" : "FACP", kFadtLength);
  write_le<std::uint32_t>(table, kFadtFirmwareCtrlOffset, kFacsAddress);
  write_le<std::uint32_t>(table, kFadtDsdtOffset,
                          variation == AcpiVariation::kFadtDsdtUnmappable ? kUnbackedAddress : kDsdtAddress);
  write_le<std::uint32_t>(table, kFadtSmiCommandOffset, kSmiCommandPort);
  write_le<std::uint32_t>(table, kFadtPm1aEventOffset, kPmBase);
  table[kFadtPm1EventLengthOffset] = kPm1EventLength;
  finish(table);
  return table;
}

Bytes facs() {
  // A FACS has no standard header and no checksum: byte 9, where finish() would put one, belongs
  // to its hardware signature.
  Bytes table(kFacsLength, 0);
  put_text(table, 0, "FACS");
  write_le<std::uint32_t>(table, kLengthOffset, kFacsLength);
  return table;
}

Bytes dsdt(AcpiVariation variation, ServiceRecordNames names) {
  Bytes table = header("DSDT", kHeaderSize);
  if (names.flash) append_name(table, "KSFH", kFlashRecordAddress);
  if (names.variable) append_name(table, "KNVM", kVariableRecordAddress);
  switch (variation) {
    case AcpiVariation::kNoMailboxName:
      break;
    case AcpiVariation::kSeveralMailboxNames:
      append_name(table, "RAMB", kMailboxAddress);
      append_name(table, "RAMB", kSecondMailboxAddress);
      break;
    case AcpiVariation::kMailboxNameAtDsdtEnd:
      // The table ends after the prefix byte; the value's bytes follow it in
      // memory, where only a search that ignores the length would read them.
      append_name(table, "RAMB", kMailboxAddress);
      // Cut before finish(), so that length and checksum describe the short table. With neither
      // service name present it is 36 + 10 - 4 = 42 bytes long.
      table.resize(table.size() - 4);
      break;
    default:
      append_name(table, "RAMB", kMailboxAddress);
  }
  finish(table);
  return table;
}

void write(Memory &memory, std::uint32_t address, const Bytes &bytes) {
  std::copy(bytes.begin(), bytes.end(), memory.ram_bytes(address, bytes.size()).begin());
}

template <std::size_t N>
Bytes address_record(std::uint32_t size, const std::uint32_t (&addresses)[N]) {
  // The first 8 bytes stay 0 and address i goes to 8 + 4 * i, so size must be at least 32 for the
  // six flash buffers and 24 for the four of the variable service.
  Bytes record(size, 0);
  for (std::size_t i = 0; i < N; ++i)
    write_le<std::uint32_t>(record, kRecordAddressesOffset + 4 * i, addresses[i]);
  return record;
}

}  // namespace

AcpiTableImage::AcpiTableImage(Memory &memory, AcpiVariation variation, ServiceRecordNames names) {
  // Without the pointer the tables are still stored, so table() can answer while a search of
  // memory for the pointer finds nothing.
  if (variation != AcpiVariation::kNoRootPointer) {
    write(memory,
          variation == AcpiVariation::kRootPointerAtAreaEnd ? kRootPointerAtAreaEnd : kRootPointerAddress,
          root_pointer());
  }
  Bytes ssdt = header("SSDT", kHeaderSize);
  finish(ssdt);
  publish(memory, kSsdtAddress, ssdt);
  publish(memory, kRsdtAddress, rsdt(variation));
  publish(memory, kFadtAddress, fadt(variation));
  publish(memory, kFacsAddress, facs());
  const Bytes &dsdt_bytes = publish(memory, kDsdtAddress, dsdt(variation, names));
  if (variation == AcpiVariation::kMailboxNameAtDsdtEnd) {
    Bytes value(4, 0);
    write_le<std::uint32_t>(value, 0, kMailboxAddress);
    write(memory, kDsdtAddress + static_cast<std::uint32_t>(dsdt_bytes.size()), value);
  }
  write(memory, kFlashRecordAddress, address_record(kFlashRecordSize, kFlashBuffers));
  write(memory, kVariableRecordAddress, address_record(kVariableRecordSize, kVariableBuffers));
}

const std::vector<std::uint8_t> &AcpiTableImage::publish(Memory &memory, std::uint32_t address, Bytes table) {
  write(memory, address, table);
  // The first four characters read as a little-endian number: "RSDT" is filed as 0x54445352, the
  // form table_id must have.
  const auto name = read_le<std::uint32_t>(table, 0);
  return tables_[name] = std::move(table);
}

std::vector<std::uint8_t> AcpiTableImage::table(std::uint32_t provider, std::uint32_t table_id) {
  if (provider != kAcpiTableProvider) return {};
  auto found = tables_.find(table_id);
  return found == tables_.end() ? Bytes{} : found->second;
}

}  // namespace sim
