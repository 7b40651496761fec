/*
 * Builds the chains one at a time, each finished before the next starts.
 */
#include "items/core/catalogue.h"

void BuildCatalogue() {
  for (const Chain *chain : kChainOrder) {
    RunChain(*chain);
  }
}
