#include "items/core/chain.h"

#include "items/core/entry_points.h"
#include "items/core/item.h"
#include "items/core/trace.h"

namespace {

// Builds the item and decides whether the host gets it. The host may already
// be calling items registered earlier; the shared state a constructor
// touches has its own guards, as for any host call.
bool BuildVisibleItem(const Step &step) {
  ITEM_INFO info = step.descriptor;
  Trace("to initialize item %08X\n", info.id);
  void *block = AllocateItemBlock(step.size);
  if (block == nullptr) {
    return false;
  }
  C_ITEM *item = step.construct(block, info);
  StoreItemReference(step.slot, item);
  item->GetInfo(&info);
  if ((info.flags & ITEM_FLAG_HIDDEN) != 0) {
    Trace("register internal item %08X\n", info.id);
    return false;
  }
  Trace("register item %08X\n", info.id);
  return true;
}

// Register is called outside the lock: a host may call the item back at once.
void RunVisibleStep(const Step &step) {
  if (BuildVisibleItem(step)) {
    const ItemEntryPoints &entryPoints = EntryPointsOf(step.slot);
    Register(entryPoints.describe, entryPoints.read, entryPoints.write);
  }
}

void RunInternalStep(const Step &step) {
  void *block = AllocateItemBlock(step.size);
  if (block != nullptr) {
    StoreItemReference(step.slot, step.construct(block, step.descriptor));
  }
}

}  // namespace

const Step *RunStep(const Chain &chain, const Step *step) {
  if (step->kind == StepKind::kVisible) {
    RunVisibleStep(*step);
  } else {
    RunInternalStep(*step);
  }
  const Step *next = step + 1;
  return next < chain.steps + chain.length ? next : nullptr;
}

void RunChain(const Chain &chain) {
  const Step *step = chain.length > 0 ? chain.steps : nullptr;
  while (step != nullptr) {
    step = RunStep(chain, step);
  }
}
