// The JSON Schema the board file's key table gives: every key with its
// kind, bounds, unit and default. boards/board.schema.json must be it.
#pragma once

#include <nlohmann/json.hpp>

namespace board_test {

nlohmann::ordered_json board_schema();

}  // namespace board_test
