// An entry point with the signature of an item's read callback that makes
// one virtual call and nothing else: what a read callback cannot do
// without. It lives in a shared library of its own, built with the item
// library's flags, and is reached through a pointer, as the host reaches
// the item library's callbacks.
#pragma once

#include "contract/host_api.h"

extern "C" __attribute__((visibility("default"))) ITEM_STATUS *TAVRIN_STDCALL
VirtualCallRead(ITEM_STATUS *record);
