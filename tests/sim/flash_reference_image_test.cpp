// The board's reference firmware image: what the flashing library looks for
// in a running firmware is where the library looks.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "sim/firmware/firmware_image.h"

namespace sim_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The view points into the image and owns nothing, so the image must outlive it. Offset plus
// length has to stay within the image, as nothing here checks it.
std::string_view text_at(const Bytes &image, std::uint32_t offset, std::size_t length) {
  return {reinterpret_cast<const char *>(image.data()) + offset, length};
}

// Copies the bytes instead of casting the pointer, since offsets in the image need not be aligned
// for a 32-bit read. The value comes out in host order, little-endian on x86.
std::uint32_t dword_at(const Bytes &image, std::uint32_t offset) {
  std::uint32_t value;
  std::memcpy(&value, image.data() + offset, sizeof value);
  return value;
}

// The offset of the first occurrence of text within [from, to), or to.
std::uint32_t find(const Bytes &image, std::string_view text, std::uint32_t from, std::uint32_t to) {
  // A match has to end at or before to; one that starts inside the range but runs past it is not
  // found.
  auto found = std::search(image.begin() + from, image.begin() + to, text.begin(), text.end());
  return static_cast<std::uint32_t>(found - image.begin());
}

const Bytes &image() { return sim::reference_firmware_image(); }

TEST(FlashReferenceImageTest, IsSixteenMegabytes) { EXPECT_EQ(image().size(), sim::kFirmwareImageSize); }

TEST(FlashReferenceImageTest, BoardIdentificationIsTheFirstMarkerOfTheTopMegabyte) {
  const std::uint32_t record = sim::kBoardIdRecordOffset;
  // The search covers the top megabyte from its start, so a second marker placed ahead of the
  // record would make this fail even with the record intact.
  EXPECT_EQ(find(image(), sim::kBoardIdMarker, 0xF00000, sim::kFirmwareImageSize), record);
  EXPECT_EQ(image()[record + sim::kBoardIdOutdatedOffset], 0);
  // One more than the model's length, and 18 for a name of 17 characters, so that the terminating
  // zero is compared as well. The brand and version checks do the same.
  EXPECT_EQ(text_at(image(), record + sim::kBoardIdModelOffset, sim::kBoardModel.size() + 1),
            std::string("VELLA-R550S-TX-M2", 18));
  EXPECT_EQ(text_at(image(), record + sim::kBoardIdBrandOffset, 5), std::string("ZOVI", 5));
  // The five characters of the project are compared without a terminator.
  EXPECT_EQ(text_at(image(), record + sim::kBoardIdProjectOffset, 5), "Q8840");
  EXPECT_EQ(text_at(image(), record + sim::kBoardIdVersionOffset, 6), std::string("14.02", 6));
}

TEST(FlashReferenceImageTest, EveryFirmwareVolumeHeaderCarriesItsSignature) {
  for (std::uint32_t volume : sim::kFirmwareVolumeOffsets) {
    EXPECT_EQ(text_at(image(), volume + sim::kVolumeSignatureOffset, 4), "_FVH") << std::hex << volume;
  }
}

TEST(FlashReferenceImageTest, SetupRegionHoldsOneBoardSpecificBlock) {
  const std::uint32_t region = 0x690000, region_end = 0x6D0000;
  // The tag must not turn up by chance earlier in the region, or a search from the region's start
  // would stop at the wrong place.
  EXPECT_EQ(find(image(), sim::kBsaTag, region, region_end), sim::kBsaBlockOffset);
  // The length is the dword right after the four-byte tag.
  EXPECT_EQ(dword_at(image(), sim::kBsaBlockOffset + 4), sim::kBsaPayloadLength);
  // Searching on from one byte past the block must reach the end of the region, which is how find
  // reports that there is no second one.
  EXPECT_EQ(find(image(), sim::kBsaTag, sim::kBsaBlockOffset + 1, region_end), region_end);
}

TEST(FlashReferenceImageTest, RecordStoreHoldsItsRecordsThenTheEndTag) {
  // The store is copied out so that the offsets below count from its own start.
  const Bytes store(image().begin() + sim::kRecordStoreOffset,
                    image().begin() + sim::kRecordStoreOffset + sim::kRecordStoreSize);
  EXPECT_EQ(text_at(store, 0, 4), sim::kRecordStoreSignature);
  std::vector<std::string> tags;
  std::uint32_t at = sim::kRecordStoreHeaderSize;
  // Walks from record to record by their lengths. The walk depends on the end tag, which has the
  // value of erased flash, being inside the store.
  while (dword_at(store, at) != 0xFFFFFFFF) {
    tags.emplace_back(text_at(store, at, 4));
    // Payloads are padded to four bytes: a length of 5 takes (5 + 3) & ~3 = 8 bytes after the
    // record head.
    at += sim::kRecordHeadSize + ((dword_at(store, at + 4) + 3) & ~3u);
  }
  EXPECT_THAT(tags, testing::ElementsAre("BDSN", "MACA", "SICF", "PWRS"));
  // Starts at the end tag itself, so everything behind the last record must look erased.
  EXPECT_TRUE(std::all_of(store.begin() + at, store.end(), [](std::uint8_t byte) { return byte == 0xFF; }));
}

TEST(FlashReferenceImageTest, RecordsThatDoNotFitTheStoreAreRefused) {
  // The first payload is the store size less 16 bytes and fits when it is alone, as the last check
  // shows; it is the small second record that goes over the limit.
  const std::vector<sim::StoreRecord> records{{"BIG_", Bytes(sim::kRecordStoreSize - 16, 0)},
                                              {"MORE", Bytes(4, 0)}};
  EXPECT_THROW(sim::record_store(records), std::length_error);
  EXPECT_NO_THROW(sim::record_store({{"FITS", Bytes(sim::kRecordStoreSize - 16, 0)}}));
}

}  // namespace
}  // namespace sim_test
