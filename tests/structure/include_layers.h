// The layers of the source tree, lowest first, and which layers each one may
// include. A folder not listed belongs to the nearest listed folder above it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace structure {

struct Layer {
  std::string_view folder;
  std::vector<std::string_view> may_include;  // besides itself
};

// The whole tree's rules; tests/ and bench/ may include anything.
const std::vector<Layer> &SourceLayers();

// Whether a file at path (from the repository root) may include target, an
// include written from the root; an include without a folder is its own.
bool MayInclude(std::string_view path, std::string_view target);

// Every quoted include of the sources under root that breaks the rules, as
// "file:line: includes target".
std::vector<std::string> LayerViolations(const std::string &root);

}  // namespace structure
