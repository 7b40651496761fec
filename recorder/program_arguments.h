// The arguments the recorded process was started with, its program first,
// which the recording keeps so that its calls can be made again.
#pragma once

#include <string>
#include <vector>

namespace recorder {

std::vector<std::string> program_arguments();

}  // namespace recorder
