// One argument as a user types it again at the platform's command prompt.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The word as it stands where the shell takes it so, else quoted as the
// shell reads it back: in single quotes for a Linux shell, in double quotes
// for the Windows command prompt.
std::string shell_word(std::string_view word);

}  // namespace cli
