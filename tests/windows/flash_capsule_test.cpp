// TavrinFlash64.dll under a Windows loader on the virtual board, bound by
// name as a flashing tool binds it: a capsule of the flash's own image
// checked and written, and the flash read back from a firmware that allows it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flash/status_codes.h"
#include "sim/board/board.h"
#include "sim/devices/flash/flash_device.h"
#include "sim/firmware/capsule_service.h"
#include "tools/flash/capsule_image.h"

namespace {

constexpr std::uint32_t kClassOneCaller = 0x0100;

using CapsuleFn = std::uint32_t (*)(void *capsule, std::uint64_t callback, std::uint32_t flags);
using GetImageFn = std::uint32_t (*)(void *buffer, std::uint32_t *size);

// Gives each test a reset board, a freshly loaded DLL and a capsule built from the flash as it
// stands after the reset, so the image offered always matches the board it is checked against.
class FlashUnderWindows : public testing::Test {
 protected:
  void SetUp() override {
    sim::reset_board();
    module_ = LoadLibraryA(TAVRIN_FLASH64_NAME);
    // A failure here ends SetUp and skips the test body, but TearDown still runs, which is why it
    // tests the handle before freeing it.
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    *symbol<std::uint32_t>("KAFU_caller_id") = kClassOneCaller;
    capsule_ = tavrin_flash::make_capsule(flash_bytes());
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  template <typename T>
  T *symbol(const char *name) const {
    // Exported variables and functions are both found as bare addresses, and T says what lies
    // there. Functions are fetched as void and cast to their pointer type by the caller.
    FARPROC found = GetProcAddress(module_, name);
    EXPECT_NE(found, nullptr) << name;
    return reinterpret_cast<T *>(found);
  }
  std::uint32_t Call(const char *name) {
    return reinterpret_cast<CapsuleFn>(symbol<void>(name))(capsule_.data(), 0, 0);
  }
  // Copies the text up to its terminating null, so the string returned keeps its value when a
  // later call changes the DLL's message.
  std::string message() const { return symbol<char>("KAFU_message"); }
  static std::vector<std::uint8_t> flash_bytes() {
    const auto bytes = sim::board().devices().flash().bytes();
    return {bytes.begin(), bytes.end()};
  }

 private:
  HMODULE module_{};
  std::vector<std::uint8_t> capsule_;
};

TEST_F(FlashUnderWindows, ChecksAndWritesACapsuleOfTheBoardsOwnImage) {
  // The check is an ASSERT so that the write is not tried with a capsule that was refused.
  ASSERT_EQ(Call("KAFU_check_bios_image"), flash::kStatusSuccess) << message();
  EXPECT_EQ(Call("KAFU_update_bios_firmware"), flash::kStatusSuccess) << message();
  EXPECT_EQ(message(), "BIOS update successfully completed. ");
}

TEST_F(FlashUnderWindows, ReadsTheFlashBackWhereTheFirmwareHasNoCapsuleService) {
  sim::board().firmware().capsule_service().remove();
  std::vector<std::uint8_t> buffer(tavrin_flash::kRomImageSize);
  // Passed by pointer and compared again after the call, since the DLL can change it.
  std::uint32_t size = tavrin_flash::kRomImageSize;
  EXPECT_EQ(reinterpret_cast<GetImageFn>(symbol<void>("KAFU_get_bios_image"))(buffer.data(), &size),
            flash::kStatusSuccess)
      << message();
  EXPECT_EQ(size, tavrin_flash::kRomImageSize);
  // Compared with the flash as it is now, read straight from the simulated device and not through
  // the DLL.
  EXPECT_EQ(buffer, flash_bytes());
}

}  // namespace
