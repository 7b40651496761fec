// The ITEM_IDs and names of group 0x03 that several tests use.
#pragma once

#include <vector>

#include "contract/host_api.h"

constexpr ITEM_ID kBclk = 0x03010011;
constexpr const char *kCpuLoadLine = "CPU Load-line Calibration";

// The internal items, in the order the chain builds them.
inline const std::vector<ITEM_ID> kInternalIds = {
    0x0300FF13, 0x0300FF14, 0x0300FF15, 0x0300FF16, 0x0300FF17, 0x0300FF19, 0x0300FF1A,
    0x0300FF1B, 0x0300FF20, 0x0300FF21, 0x0300FF22, 0x0300FF23, 0x03FF0001, 0x03FF0002,
    0x03FF0003, 0x03FF0004, 0x03FF0005, 0x03FF0006, 0x03FF0007, 0x03FF0008, 0x03FF0009,
    0x03FF0011, 0x03FF0012, 0x03FF0013, 0x03FF0014, 0x03FF0015, 0x03FF0016, 0x03FF0017,
    0x03FF0018, 0x03FF0019, 0x03FF0050, 0x03FF0090, 0x03FF0020,
};
