// The scenario of the library's sequence tests: a board built from a
// scenario, the library loaded afresh, a capsule around the flash's own
// image, and what the library asked of the board, by kind.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "sim/board/board.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/capsule_service.h"
#include "sim/firmware/firmware_image.h"
#include "sim/firmware/flash_service.h"
#include "sim/firmware/variable_service.h"
#include "tests/flash_library.h"
#include "tools/flash/capsule_image.h"

namespace flash_test {

constexpr std::uint32_t kClassOneCaller = 0x0100;
constexpr std::uint32_t kRomOffset = tavrin_flash::kCapsuleHeaderSize;
// The mode bits of the flags of a check and an update.
constexpr std::uint32_t kModeSkipBoardCheck = 0x8;
constexpr std::uint32_t kModeMethodFour = 0x10;
constexpr std::uint32_t kModePartial = 0x100;
constexpr std::uint32_t kModeStoreBlockWrite = 0x400;
constexpr std::uint32_t kModeClearNv = 0x800;
constexpr std::uint32_t kModeNoPreserve = 0x1000;
constexpr std::uint32_t kModeSkipVolumeCheck = 0x2000;
constexpr std::uint32_t kModeSetFtmFlag = 0x8000;

// One progress report as the caller's callback saw it.
struct Progress {
  std::uint32_t data_buffer;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t checksum;
  std::uint8_t request;
  std::int32_t block_count;  // KAFU_block_count when the report came
  bool operator==(const Progress &) const = default;
  // The record the same, whatever the count: a region's report repeats
  // the record of the last flash request.
  bool same_record(const Progress &other) const {
    return data_buffer == other.data_buffer && offset == other.offset && size == other.size &&
           checksum == other.checksum && request == other.request;
  }
};

// The callback the tests hand over: it keeps every report.
class ProgressRecorder {
 public:
  static std::uint64_t callback() { return reinterpret_cast<std::uint64_t>(&receive); }
  static std::vector<Progress> &reports() {
    static std::vector<Progress> kept;
    return kept;
  }
  static std::int32_t *&block_count() {
    static std::int32_t *counter = nullptr;
    return counter;
  }

 private:
  static void receive(void *record) {
    const auto *bytes = static_cast<const std::uint8_t *>(record);
    Progress progress{};
    std::memcpy(&progress.data_buffer, bytes, 4);
    std::memcpy(&progress.offset, bytes + 4, 4);
    std::memcpy(&progress.size, bytes + 8, 4);
    std::memcpy(&progress.checksum, bytes + 12, 4);
    progress.request = bytes[16];
    progress.block_count = block_count() ? *block_count() : 0;
    reports().push_back(progress);
  }
};

class FlashBoardTest : public testing::Test {
 protected:
  void SetUp() override { Start(sim::Scenario{}); }
  void TearDown() override { ProgressRecorder::block_count() = nullptr; }

  // A fresh board from the scenario, the library loaded anew, and the
  // capsule of the flash's image.
  void Start(const sim::Scenario &scenario) {
    library_.reset();
    sim::reset_board(scenario);
    library_.emplace(TAVRIN_FLASH64_PATH);
    library().caller_id() = kClassOneCaller;
    ProgressRecorder::reports().clear();
    ProgressRecorder::block_count() = &library().block_count();
    capsule().resize(tavrin_flash::kCapsuleImageSize);
    tavrin_flash::write_capsule(flash().contents(), capsule());
  }

  const FlashLibrary &library() const { return *library_; }
  static sim::Board &board() { return sim::board(); }
  static sim::FlashDevice &flash() { return board().devices().flash(); }
  static sim::FlashService &flash_service() { return board().firmware().flash_service(); }
  static sim::CapsuleService &capsule_service() { return board().firmware().capsule_service(); }
  static sim::VariableService &variable_service() { return board().firmware().variable_service(); }
  static std::vector<std::uint8_t> flash_bytes() {
    return {flash().contents().begin(), flash().contents().end()};
  }

  // One capsule buffer for the process, written afresh for each test: a
  // new 16 MB buffer would fault in page by page each time.
  static std::vector<std::uint8_t> &capsule() {
    static std::vector<std::uint8_t> buffer;
    return buffer;
  }
  static std::uint8_t *rom() { return capsule().data() + kRomOffset; }

  std::uint32_t Check(std::uint32_t flags = 0, std::uint64_t callback = 0) {
    return library().check(capsule().data(), callback, flags);
  }
  std::uint32_t Update(std::uint32_t flags = 0, std::uint64_t callback = 0) {
    return library().update(capsule().data(), callback, flags);
  }

  // The flash-service requests sent, each as its SMI value and the flash
  // offset it names.
  static std::vector<std::uint8_t> SmiValues() {
    std::vector<std::uint8_t> values;
    for (const sim::SmiWrite &write : board().log().of<sim::SmiWrite>()) {
      values.push_back(static_cast<std::uint8_t>(write.value));
    }
    return values;
  }
  static std::size_t CountSmi(std::uint8_t value) { return std::ranges::count(SmiValues(), value); }

  // The bytes written to one port, in order.
  static std::vector<std::uint8_t> PortBytes(std::uint16_t port) {
    std::vector<std::uint8_t> bytes;
    for (const sim::PortWrite &write : board().log().of<sim::PortWrite>()) {
      if (write.port == port) bytes.push_back(static_cast<std::uint8_t>(write.value));
    }
    return bytes;
  }

  // The flash offsets of the write requests the update sent, in order,
  // from the reports of the write requests themselves (each follows the
  // erase of its block).
  static std::vector<std::uint32_t> WrittenBlocks() {
    std::vector<std::uint32_t> offsets;
    const std::vector<Progress> &reports = ProgressRecorder::reports();
    for (std::size_t i = 1; i < reports.size(); ++i) {
      if (reports[i].request == sim::kSmiFlashWrite && reports[i - 1].request == sim::kSmiFlashErase) {
        offsets.push_back(reports[i].offset);
      }
    }
    return offsets;
  }

  // KAFU_block_count at each region's report.
  static std::vector<std::int32_t> CountsAtRegionReports() {
    std::vector<std::int32_t> counts;
    const std::vector<Progress> &reports = ProgressRecorder::reports();
    for (std::size_t i = 1; i < reports.size(); ++i) {
      if (reports[i].same_record(reports[i - 1])) counts.push_back(reports[i].block_count);
    }
    return counts;
  }

 private:
  std::optional<FlashLibrary> library_;
};

}  // namespace flash_test
