// Identifiers and status codes in words.
#include "host/item_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemTextTest, IdIsEightUpperCaseHexDigits) {
  // Small ids are padded with zeros on the left to the full eight digits.
  EXPECT_EQ(host::id_text(0x000600A0), "000600A0");
  EXPECT_EQ(host::id_text(0xFEDCBA98), "FEDCBA98");
}

TEST(ItemTextTest, NamesEveryStatusCode) {
  // The last three rows match no known code as a whole and appear as numbers. 65 contains the
  // success bit and still is no success, so is_success cannot be a simple bit test.
  const struct {
    std::int32_t status;
    const char *text;
    bool success;
  } cases[] = {
      {STS_SUCCESS, "success", true},
      {STS_SUCCESS | STS_DEFAULT, "success, default value", true},
      {STS_NOT_SUPPORT, "not supported", false},
      {STS_NOT_IMPLEMENTED, "not implemented", false},
      {STS_BUFFER_TOO_SMALL, "buffer too small", false},
      {STS_NOT_SET, "no answer (lock busy)", false},
      {STS_DEFAULT, "status 32", false},
      {STS_BUFFER_TOO_SMALL | STS_SUCCESS, "status 65", false},
      {-2, "status -2", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(host::status_text(c.status), c.text) << c.status;
    EXPECT_EQ(host::is_success(c.status), c.success) << c.status;
  }
}

}  // namespace
