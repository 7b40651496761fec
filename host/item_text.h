// Item identifiers and status codes in the words that people read.
#pragma once

#include <cstdint>
#include <string>

#include "contract/host_api.h"

namespace host {

// Eight upper-case hexadecimal digits, as item identifiers are written everywhere.
std::string id_text(ITEM_ID id);

// "success", "not supported", ... or, for a code with no name, "status N".
std::string status_text(std::int32_t status);

// STS_SUCCESS, with or without STS_DEFAULT: the value word of a read is valid.
bool is_success(std::int32_t status);

}  // namespace host
