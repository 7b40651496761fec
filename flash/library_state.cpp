/*
 * Defines the shared state record and copies message texts for the caller.
 */
#include "flash/library_state.h"

#include <cstring>

#include "flash/exports.h"
#include "flash/messages.h"

namespace flash {

LibraryState state;

void set_message(const char *text) { std::memcpy(KAFU_message, text, std::strlen(text) + 1); }

}  // namespace flash
