// Writes the seed corpora of TavrinFlash64's and the tools' fuzz targets,
// from the scenarios of the tests:
//   flash_seeds DIRECTORY
// makes DIRECTORY/TARGET/NAME for every target and seed.
#include <string>

#include "sim/board/board.h"
#include "sim/firmware/acpi_table_image.h"
#include "sim/firmware/firmware_image.h"
#include "sim/state/board_state.h"
#include "tests/fuzz/seed_corpus.h"
#include "tools/flash/capsule_image.h"

namespace {

using fuzz::Corpus;
using fuzz::Seed;
using namespace std::string_view_literals;

constexpr std::uint32_t kClassOneCaller = 0x0100;
constexpr std::uint32_t kRefusedCaller = 0xFFFFFFFF;
constexpr std::uint32_t kModeValidate = 0x80000000;
constexpr std::uint32_t kModeSkipBoardCheck = 0x00000008;
constexpr std::uint32_t kModePartialStoreBlocks = 0x00000500;
// These are bits to be combined: check, update and callback together give 7.
constexpr std::uint8_t kCheck = 1, kUpdate = 2, kWithCallback = 4;
// A set bit takes the name away, so the default of 0 leaves both names on the board.
constexpr std::uint8_t kNoFlashRecordName = 1, kNoVariableRecordName = 2;
// Unlike the bits above, these are plain values, one for each patch.
constexpr std::uint8_t kCapsule = 0, kRunningImage = 1, kLowMemory = 2;

// Writes the ten fixed bytes in the order flash_capsule_fuzz reads them. Whatever a caller appends
// is read as patches until the input ends, so a seed with nothing appended patches nothing.
Seed flash_calls(std::uint32_t flags, std::uint32_t caller, std::uint8_t calls, std::uint8_t names = 0) {
  return Seed().u32(flags).u32(caller).u8(calls).u8(names);
}

void flash_capsule_seeds(const Corpus &corpus) {
  corpus.add("check", flash_calls(0, kClassOneCaller, kCheck));
  corpus.add("check-then-update", flash_calls(0, kClassOneCaller, kCheck | kUpdate | kWithCallback));
  corpus.add("update-with-validate-bit", flash_calls(kModeValidate, kClassOneCaller, kUpdate));
  corpus.add("own-buffers",
             flash_calls(0, kClassOneCaller, kCheck | kUpdate, kNoFlashRecordName | kNoVariableRecordName));
  corpus.add("refused-caller", flash_calls(0, kRefusedCaller, kCheck | kUpdate));
  corpus.add("no-caller", flash_calls(0, 0, kCheck | kUpdate));
  corpus.add("partial-store-blocks", flash_calls(kModePartialStoreBlocks, kClassOneCaller, kCheck | kUpdate));
  // One patch of 8 bytes follows the ten fixed ones: target (1), offset (4), run length (2) and
  // the single byte 0x01, which replaces the capsule's first byte.
  corpus.add("capsule-guid-broken", flash_calls(0, kClassOneCaller, kCheck).u8(kCapsule).u32(0).run("\x01"));
  corpus.add("other-model", flash_calls(0, kClassOneCaller, kCheck | kUpdate)
                                .u8(kCapsule)
                                .u32(0x1000 + sim::kBoardIdRecordOffset + sim::kBoardIdModelOffset)
                                .run("OTHER-MODEL"));
  // Patches the running image instead of the capsule, so the offset counts from the image's own
  // start, without the 0x1000 added above.
  corpus.add("other-model-board-check-skipped", flash_calls(kModeSkipBoardCheck, kClassOneCaller, kCheck)
                                                    .u8(kRunningImage)
                                                    .u32(sim::kBoardIdRecordOffset + sim::kBoardIdModelOffset)
                                                    .run("OTHER-MODEL"));
  // The sv suffix keeps the zero bytes, for a run of 16; a plain C string would end after the
  // 0x08. The literal is split because a hex escape takes in every hex digit after it, and
  // "abcdef" would join the last \x00.
  corpus.add("running-store-changed", flash_calls(0, kClassOneCaller, kCheck | kUpdate)
                                          .u8(kRunningImage)
                                          .u32(sim::kRecordStoreOffset + sim::kRecordStoreHeaderSize)
                                          .run("SICF\x08\x00\x00\x00"
                                               "abcdefgh"sv));
  // Offset 4 of an ACPI table is its little-endian length. 0x24 is 36, the size of the header
  // alone, so the DSDT claims to have no body.
  corpus.add("dsdt-names-cut", flash_calls(0, kClassOneCaller, kCheck | kUpdate)
                                   .u8(kLowMemory)
                                   .u32(sim::kDsdtAddress + 4)
                                   .run("\x24\x00\x00\x00"sv));
}

// The board is reset first, so that the variables copied into state are those of a fresh board.
// The second seed goes on from the same state object, so the order of these steps matters.
void state_file_seeds(const Corpus &corpus) {
  sim::reset_board();
  sim::BoardState state;
  state.variables = sim::board().firmware().nvram().variables();
  corpus.add("as-shipped", Seed().text(sim::state_file_text(state)));
  // Keeps just the first variable; std::next needs the list to hold at least one.
  state.variables.erase(std::next(state.variables.begin()), state.variables.end());
  state.cmos[0x40] = 0x5A;
  state.resets.push_back({30000, sim::ResetCause::kWatchdog});
  corpus.add("one-variable-and-a-reset", Seed().text(sim::state_file_text(state)));
  corpus.add("empty-object", Seed().text("{}\n"));
}

void capsule_file_seeds(const Corpus &corpus) {
  constexpr std::uint32_t kOwnLength = 0;
  // Here the offset is into the whole file, so the header's size comes before the image's offsets.
  constexpr std::uint32_t kBoardIdInCapsule =
      tavrin_flash::kCapsuleHeaderSize + sim::kBoardIdRecordOffset + sim::kBoardIdModelOffset;
  corpus.add("as-made", Seed().u32(kOwnLength));
  // Any length but the capsule's own selects the target's sparse file, which takes no patches, so
  // the length is the whole seed.
  corpus.add("header-only", Seed().u32(tavrin_flash::kCapsuleHeaderSize));
  // The largest length the target can produce: it takes the field modulo the capsule size plus 2,
  // so one more here would wrap to an empty file.
  corpus.add("one-byte-more", Seed().u32(tavrin_flash::kCapsuleImageSize + 1));
  corpus.add("guid-broken", Seed().u32(kOwnLength).u32(0).run("\x01"));
  corpus.add("other-model", Seed().u32(kOwnLength).u32(kBoardIdInCapsule).run("OTHER-MODEL"));
}

}  // namespace

int main(int argc, char **argv) {
  // Each name is the directory its seeds go to, and must match the target that reads that layout.
  return fuzz::write_seed_corpora(argc, argv,
                                  {{"flash_capsule_fuzz", flash_capsule_seeds},
                                   {"state_file_fuzz", state_file_seeds},
                                   {"capsule_file_fuzz", capsule_file_seeds}});
}
