// The sensors on a system whose firmware tables cannot be fetched, as under
// a Windows loader that delivers no ACPI tables: without the FADT there is
// no global lock to take, so a reading ends without a status.
#include <gtest/gtest.h>

#include "tests/items/loaded_library.h"

namespace {

using SensorsWithoutAcpi = LoadedLibrary;

TEST_F(SensorsWithoutAcpi, AReadingEndsWithoutAStatus) {
  for (const char *name : {"CPU", "CPU Fan", "+12V", "DRAM Voltage"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(catalogue().read(catalogue().position_of(name)).status, STS_NOT_SET);
  }
}

TEST_F(SensorsWithoutAcpi, AWriteIsNotImplemented) {
  for (const char *name : {"CPU", "CPU Fan", "+12V", "DRAM Voltage"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(catalogue().write(catalogue().position_of(name), 1, ITEM_REQ_SAVE | ITEM_REQ_APPLY).status,
              STS_NOT_IMPLEMENTED);
  }
}

}  // namespace
