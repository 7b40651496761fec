// The whole catalogue: the twelve initializer chains in their fixed order.
#pragma once

#include "items/core/chain.h"

constexpr unsigned kChainCount = 12;

// Defined with the item groups.
extern const Chain *const kChainOrder[kChainCount];

// Runs every chain to its end, on the loading thread.
void BuildCatalogue();
