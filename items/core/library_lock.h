// The one library-wide lock around the read and write wrappers. It
// serialises the shared request block, the trace buffer and the mailboxes,
// and is always the outermost lock a host call takes.
#pragma once

#include "items/core/spin_guard.h"

class LibraryLockGuard {
 public:
  LibraryLockGuard();

 private:
  SpinGuard guard_;
};
