// The flashing tool's progress callback as SEG32_CALLBACK calls it: the
// callback value is the function's address, and the function gets the
// progress record.
#pragma once

#include "contract/abi.h"

namespace sim {

using ProgressCallbackFn = void(TAVRIN_STDCALL *)(void *record);

}  // namespace sim
