// The JSON the tools print and the page's API answers: objects keep their
// keys in the order they are added.
#pragma once

#include <nlohmann/json.hpp>

namespace tool {

using Json = nlohmann::ordered_json;

}  // namespace tool
