// How a name the user typed finds a name it means (an item's, a command's):
// the exact name first, then the one name that differs from it only in
// letter case; and, when none matches, the names closest to it, for the
// error to suggest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Equal but for ASCII letter case.
bool same_ignoring_case(std::string_view a, std::string_view b);

// The fewest letters to insert, delete or replace to turn one into the
// other, letter case aside.
std::size_t edit_distance(std::string_view a, std::string_view b);

// Up to three of the names, each once, closest first (ties in their order), that are
// at most a third of the typed name's length away from it (and at least two
// letters): names a slip of the keyboard makes into the typed one.
std::vector<std::string> closest_names(std::string_view typed, const std::vector<std::string> &names);

}  // namespace cli
