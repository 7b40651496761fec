// The part of JSON Schema that the tool's output schema uses, checked
// against a document: $ref to "#/$defs/NAME", anyOf, type (one or a list;
// "integer" is a number without a fraction), enum, const, properties,
// required, additionalProperties (true, false or a schema), items,
// minimum and maximum. A keyword outside that part is itself an error, so
// that the schema cannot say more than is checked.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tool_test {

// What in `document` breaks `schema` (a part of `root`, which $ref names
// resolve in), each "POINTER: what is wrong"; empty when it holds.
std::vector<std::string> schema_errors(const nlohmann::json &root, const nlohmann::json &schema,
                                       const nlohmann::json &document);

}  // namespace tool_test
