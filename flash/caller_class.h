// What the caller identifier lets a check and an update do. The decisions
// read the low 16 bits: a class byte and a sub-value.
#pragma once

#include <cstdint>

namespace flash {

// Whether a check accepts the caller.
bool caller_accepted(std::uint32_t caller_id);
// A class-1 caller: class 0x01, except 0x0101.
bool class_one_caller(std::uint32_t caller_id);
// The caller that always asks for flash method 4 in an update.
bool method_four_caller(std::uint32_t caller_id);

}  // namespace flash
