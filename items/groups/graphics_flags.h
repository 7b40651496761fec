// What the graphics-ratio item finds out about the integrated graphics while
// the library loads; the power and load-line groups read it afterwards.
#pragma once

#include <cstdint>

// 1 when the host bridge has the integrated graphics enabled.
extern std::uint8_t IgdEnabled;
// 1 when the graphics domain offers no ratio overclocking, and while the
// graphics-ratio item is hidden; starts at 1.
extern std::uint8_t GtRatioLocked;
