#include "tools/cli/name_match.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace cli {

namespace {

constexpr std::size_t kMostSuggestions = 3;
constexpr std::size_t kSlipsPerLetters = 3;
constexpr std::size_t kFewestSlips = 2;

char lower(char letter) { return static_cast<char>(std::tolower(static_cast<unsigned char>(letter))); }

}  // namespace

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
  // One row of the distance table at a time: row[j] is the distance from
  // the first i letters of a to the first j of b.
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replaced = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
      diagonal = row[j];
      row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
    }
  }
  return row[b.size()];
}

std::vector<std::string> closest_names(std::string_view typed, const std::vector<std::string> &names) {
  const std::size_t most = std::max(kFewestSlips, typed.size() / kSlipsPerLetters);
  std::vector<std::pair<std::size_t, std::string>> near;
  for (const std::string &name : names) {
    const std::size_t distance = edit_distance(typed, name);
    const bool listed =
        std::any_of(near.begin(), near.end(), [&](const auto &n) { return n.second == name; });
    if (distance <= most && !listed) near.emplace_back(distance, name);
  }
  std::stable_sort(near.begin(), near.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
  std::vector<std::string> closest;
  for (std::size_t i = 0; i < near.size() && i < kMostSuggestions; ++i) closest.push_back(near[i].second);
  return closest;
}

}  // namespace cli
