#include "items/core/chain.h"

#include "items/core/entry_points.h"
#include "items/core/item.h"
#include "items/core/trace.h"

namespace {

void RunVisibleStep(const Step &step) {
  ITEM_INFO info = step.descriptor;
  Trace("to initialize item %08X\n", info.id);
  void *block = AllocateItemBlock(step.size);
  if (block == nullptr) {
    return;
  }
  C_ITEM *item = step.construct(block, info);
  StoreItemReference(step.slot, item);
  item->GetInfo(&info);
  if ((info.flags & ITEM_FLAG_HIDDEN) != 0) {
    Trace("register internal item %08X\n", info.id);
    return;
  }
  Trace("register item %08X\n", info.id);
  const ItemEntryPoints &entryPoints = EntryPointsOf(step.slot);
  Register(entryPoints.describe, entryPoints.read, entryPoints.write);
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
