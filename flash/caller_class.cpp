/*
 * Sorts callers by comparing the low 16 bits of their identifier, either by a whole class byte or
 * against exact values.
 */
#include "flash/caller_class.h"

namespace flash {
namespace {

constexpr std::uint16_t kClassOne = 0x01;
constexpr std::uint16_t kClassOneExcepted = 0x0101;
constexpr std::uint16_t kMethodFourCaller = 0x0300;
// Callers accepted besides the class-1 ones.
constexpr std::uint16_t kOtherAcceptedCallers[] = {0x0101, 0x0200, 0x0202, 0x2101, kMethodFourCaller};

std::uint16_t id_of(std::uint32_t caller_id) { return static_cast<std::uint16_t>(caller_id); }

}  // namespace

bool class_one_caller(std::uint32_t caller_id) {
  const std::uint16_t id = id_of(caller_id);
  // 0x0100 passes on its high byte; 0x0101 shares that byte but fails here, and caller_accepted
  // still admits it through its list.
  return id >> 8 == kClassOne && id != kClassOneExcepted;
}

bool caller_accepted(std::uint32_t caller_id) {
  if (class_one_caller(caller_id)) return true;
  for (std::uint16_t accepted : kOtherAcceptedCallers) {
    if (id_of(caller_id) == accepted) return true;
  }
  return false;
}

bool method_four_caller(std::uint32_t caller_id) { return id_of(caller_id) == kMethodFourCaller; }

}  // namespace flash
