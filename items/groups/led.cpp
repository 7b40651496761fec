// Group 0x13: LED switches. The group has no header item; its chain starts
// with its first switch.
#include "items/groups/chains.h"

extern const Chain kLedChain = kEmptyChain;
