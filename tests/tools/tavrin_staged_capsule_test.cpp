// A capsule an update left for the next boot, as tavrin sees it: board
// show says it is staged, the next power event flashes it into the board
// directory's flash and says so, and the one after flashes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "own_board.h"
#include "tool_run.h"

namespace {

using tool_test::contents;
using tool_test::run_tavrin;

constexpr std::size_t kCapsuleSize = 0x1001000;
constexpr std::size_t kRomOffset = 0x1000;
constexpr std::size_t kFlashSize = 0x1000000;
// A byte of a code region, which an update with no flags writes.
constexpr std::size_t kMarkedByte = 0xD90010;
constexpr char kMark = 0x5A;

void put_word(std::string &bytes, std::size_t offset, std::uint32_t word) {
  for (std::size_t index = 0; index < sizeof word; ++index)
    bytes[offset + index] = static_cast<char>(word >> (8 * index));
}

// The staged file's head ("TVSTAGED", version 1, no flags, flash method 2,
// the capsule's length), then a capsule whose image is zeros but the mark.
std::string staged_file() {
  std::string capsule(kCapsuleSize, '\0');
  put_word(capsule, 24, kCapsuleSize);
  put_word(capsule, 28, kRomOffset);
  capsule[kRomOffset + kMarkedByte] = kMark;
  std::string head = "TVSTAGED" + std::string(16, '\0');
  put_word(head, 8, 1);
  put_word(head, 16, 2);
  put_word(head, 20, kCapsuleSize);
  return head + capsule;
}

// The board is on (its running state kept) when the update stages the capsule.
TEST_F(TavrinOnItsOwnBoard, ACapsuleStagedForTheNextBootIsFlashedByOneBoot) {
  ASSERT_EQ(run_tavrin(on_board({"set", "Fast Boot", "1", "--save"})).exit_status, 0);
  { std::ofstream(directory() / "staged-capsule.bin", std::ios::binary) << staged_file(); }
  auto show = run_tavrin({"board", "show", "--board", directory().string()});
  EXPECT_EQ(show.exit_status, 0) << show.err;
  EXPECT_NE(show.out.find("Staged for the next boot: a capsule of 16781312 bytes, flags 0x00000000, flash "
                          "method 2, flashed at the next boot\n"),
            std::string::npos)
      << show.out;

  auto reset = run_tavrin({"board", "reset", "--board", directory().string()});
  EXPECT_EQ(reset.exit_status, 0) << reset.err;
  EXPECT_NE(reset.out.find(": the firmware booted, flashing the capsule staged for it\n"), std::string::npos)
      << reset.out;
  EXPECT_FALSE(std::filesystem::exists(directory() / "staged-capsule.bin"));
  const std::string flashed = contents(directory() / "flash.bin");
  ASSERT_EQ(flashed.size(), kFlashSize);
  EXPECT_EQ(flashed[kMarkedByte], kMark);

  auto again = run_tavrin({"board", "power-cycle", "--board", directory().string()});
  EXPECT_EQ(again.exit_status, 0) << again.err;
  EXPECT_EQ(again.out.find("flashing"), std::string::npos) << again.out;
  EXPECT_TRUE(contents(directory() / "flash.bin") == flashed);
  show = run_tavrin({"board", "show", "--board", directory().string()});
  EXPECT_NE(show.out.find("Staged for the next boot: nothing\n"), std::string::npos) << show.out;
}

// With no running state the board is off: board show, which only reads,
// still sees the capsule, and the first command that keeps the board flashes
// it at the power-on.
TEST_F(TavrinOnItsOwnBoard, ACapsuleStagedOnABoardThatIsOffIsFlashedAtItsPowerOn) {
  std::filesystem::create_directories(directory());
  { std::ofstream(directory() / "staged-capsule.bin", std::ios::binary) << staged_file(); }
  auto show = run_tavrin({"board", "show", "--board", directory().string()});
  EXPECT_NE(show.out.find("Staged for the next boot: a capsule of 16781312 bytes"), std::string::npos)
      << show.out;
  ASSERT_EQ(run_tavrin(on_board({"set", "Fast Boot", "1", "--save"})).exit_status, 0);
  EXPECT_FALSE(std::filesystem::exists(directory() / "staged-capsule.bin"));
  EXPECT_EQ(contents(directory() / "flash.bin")[kMarkedByte], kMark);
}

}  // namespace
