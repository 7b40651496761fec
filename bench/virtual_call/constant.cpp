/*
 * Each read stores 64 and the success status in the caller's record, through an object that holds
 * no state.
 */
#include "bench/virtual_call/constant.h"

namespace {

constexpr std::int32_t kConstantValue = 64;

class FixedConstant final : public Constant {
 public:
  void GetItem(ITEM_STATUS *record) const override {
    record->value = kConstantValue;
    record->status = STS_SUCCESS;
  }
};

const FixedConstant fixed;

}  // namespace

const Constant *const g_constant = &fixed;
