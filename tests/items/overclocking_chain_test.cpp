// Group 0x03's chain as a table: every internal item is built before the
// base clock, the first item whose constructor may read them.
#include <gtest/gtest.h>

#include <vector>

#include "host/item_text.h"
#include "items/groups/chains.h"
#include "tests/items/overclocking_ids.h"

namespace {

TEST(OverclockingChain, BuildsEveryInternalItemBeforeTheBaseClock) {
  std::vector<ITEM_ID> internal;
  const Step *step = kOverclockingChain.steps;
  for (; step->descriptor.id != kBclk; ++step) {
    if (step->kind == StepKind::kInternal) internal.push_back(step->descriptor.id);
  }
  EXPECT_EQ(internal, kInternalIds);
  for (; step < kOverclockingChain.steps + kOverclockingChain.length; ++step) {
    EXPECT_EQ(step->kind, StepKind::kVisible) << host::id_text(step->descriptor.id);
  }
}

}  // namespace
