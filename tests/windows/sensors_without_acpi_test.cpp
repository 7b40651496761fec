// The sensors on a system whose firmware tables cannot be fetched, as under
// a Windows loader that delivers no ACPI tables: without the FADT there is
// no global lock to take, so a reading ends without a status.
#include <gtest/gtest.h>

#include "tests/items/loaded_library.h"

namespace {

using SensorsWithoutAcpi = LoadedLibrary;

// "CPU", "CPU Fan" (the reading, not the fan control setting of that name), "+12V", "DRAM Voltage".
constexpr ITEM_ID kSensors[] = {0x06030012, 0x06040013, 0x06020061, 0x06020064};

TEST_F(SensorsWithoutAcpi, AReadingEndsWithoutAStatus) {
  for (const ITEM_ID sensor : kSensors) {
    SCOPED_TRACE(sensor);
    EXPECT_EQ(catalogue().read(catalogue().position_of(sensor)).status, STS_NOT_SET);
  }
}

TEST_F(SensorsWithoutAcpi, AWriteIsNotImplemented) {
  for (const ITEM_ID sensor : kSensors) {
    SCOPED_TRACE(sensor);
    EXPECT_EQ(catalogue().write(catalogue().position_of(sensor), 1, ITEM_REQ_SAVE | ITEM_REQ_APPLY).status,
              STS_NOT_IMPLEMENTED);
  }
}

}  // namespace
