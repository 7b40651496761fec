// The baseline of an item read: an item behind an abstract class, whose
// concrete class and object live in another translation unit, so that the
// entry point cannot know which GetItem it calls.
#pragma once

#include "contract/host_api.h"

class Constant {
 public:
  virtual void GetItem(ITEM_STATUS *record) const = 0;

 protected:
  ~Constant() = default;
};

extern const Constant *const g_constant;
