// Writes the seed corpora of Tavrin32's fuzz targets, from the scenarios of
// the tests:
//   item_seeds DIRECTORY
// makes DIRECTORY/TARGET/NAME for every target and seed.
#include <string>

#include "sim/board/board.h"
#include "sim/firmware/acpi_table_image.h"
#include "tests/fuzz/seed_corpus.h"

namespace {

using fuzz::Corpus;
using fuzz::Seed;
using namespace std::string_view_literals;

// Enough places to reach every item of the catalogue.
constexpr std::uint16_t kItemPlaces = 96;

// Returns a copy, so the bytes stay as they were when the board's memory changes later.
std::vector<std::uint8_t> low_memory(std::uint32_t address, std::uint32_t length) {
  std::span<const std::uint8_t> bytes = sim::board().memory().ram_bytes(address, length);
  return {bytes.begin(), bytes.end()};
}

// Each of the four seeds is one input holding 96 records back to back, one for each place. A
// record is a byte, a place, six 32-bit words and a run.
void items_records_seeds(const Corpus &corpus) {
  Seed reads, writes, saved, with_data;
  for (std::uint16_t place = 0; place < kItemPlaces; ++place) {
    // An empty run still writes its two length bytes, so every record here takes 1 + 2 + 24 + 2 =
    // 29 bytes and the next one starts where the reader expects it.
    reads.u8(2).u16(place).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).run("");
    writes.u8(3).u16(place).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).run("");
    // Built with a count because a literal of zero bytes would convert to an empty string.
    saved.u8(1).u16(place).u32(0).u32(1).u32(3).u32(0).u32(0).u32(0).run(std::string(16, '\0'));
    with_data.u8(0).u16(place).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).run(std::string(64, '\x01'));
  }
  corpus.add("read-every-item", reads);
  corpus.add("write-every-item", writes);
  corpus.add("save-and-apply-every-item", saved);
  corpus.add("read-every-item-with-a-buffer", with_data);
}

// Resets the board before reading from it, so that the root pointer and the FADT put into the
// seeds are the ones a fresh board has.
void items_acpi_seeds(const Corpus &corpus) {
  sim::reset_board();
  const std::vector<std::uint8_t> root_pointer =
      low_memory(sim::kRootPointerAddress, sim::kRootPointerLength);
  // The vector keeps its 256 bytes whatever the table's length, so each service-fadt seed carries
  // a run of that size.
  std::vector<std::uint8_t> fadt(0x100);
  sim::board().firmware_table_service().fetch(sim::kAcpiTableProvider, sim::signature("FACP"), fadt.data(),
                                              static_cast<std::uint32_t>(fadt.size()));
  // Steps by two because each seed names a place and the next one: 0 and 1, up to 94 and 95, which
  // makes 48 pairs and 96 seeds.
  for (std::uint16_t place = 0; place < kItemPlaces; place += 2) {
    const std::string pair = std::to_string(place);
    corpus.add("tables-as-shipped-" + pair, Seed().u8(0).u16(place).u16(place + 1));
    corpus.add("service-fadt-" + pair, Seed().u8(1).run(fadt).u16(place).u16(place + 1));
  }
  // Zeroes the root pointer at its usual address, then writes the saved copy at the other one, so
  // the pointer is moved and not doubled.
  corpus.add("root-pointer-at-area-end", Seed()
                                             .u8(0)
                                             .u16(0)
                                             .u16(1)
                                             .u32(sim::kRootPointerAddress)
                                             .run(std::vector<std::uint8_t>(sim::kRootPointerLength, 0))
                                             .u32(sim::kRootPointerAtAreaEnd)
                                             .run(root_pointer));
  // The length field at offset 4 becomes 36, the bare ACPI header, which leaves room for no table
  // entries.
  corpus.add("rsdt-length-cut",
             Seed().u8(0).u16(0).u16(1).u32(sim::kRsdtAddress + 4).run("\x24\x00\x00\x00"sv));
  // Offset 36 is the first byte after the DSDT's header, so the header stays and the 200 bytes
  // behind it are overwritten.
  corpus.add("no-mailbox-name",
             Seed().u8(0).u16(0).u16(1).u32(sim::kDsdtAddress + 36).run(std::string(200, 'Z')));
}

void trace_seeds(const Corpus &corpus) {
  const std::string_view formats[] = {
      "plain text\n",
      "%x %X %d %u %c %s %%",
      "%08x|%5d|%-3u|%0c\n\r\n",
      "value %d of %s at %04X\n",
      "%s%s%s%s%s%s%s%s",
      "%999999999d",
      "trailing %",
  };
  int number = 0;
  for (std::string_view format : formats) {
    Seed seed;
    // The zero byte ends the format's text. Only format 4, the one with eight %s, gets 0x05 in the
    // byte after it.
    seed.text(format).u8(0).u8(number == 4 ? 0x05 : 0).u8(0);
    // Eight arguments, each ended by a zero byte, are enough for the longest list of conversions
    // above.
    for (int i = 0; i < 8; ++i) seed.text("argument " + std::to_string(i)).u8(0);
    corpus.add("format-" + std::to_string(number++), seed);
  }
}

}  // namespace

int main(int argc, char **argv) {
  return fuzz::write_seed_corpora(argc, argv,
                                  {{"items_records_fuzz", items_records_seeds},
                                   {"items_acpi_fuzz", items_acpi_seeds},
                                   {"trace_fuzz", trace_seeds}});
}
