// Prints rows of text as columns aligned under a header row, two spaces
// apart, with no padding after the last column.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// The space between two columns.
constexpr std::string_view kColumnGap = "  ";

using TableRow = std::vector<std::string>;

// Characters on the screen: the UTF-8 bytes that start a character, so that
// "°" counts once.
std::size_t display_width(std::string_view text);

void print_table(std::ostream &out, const TableRow &header, const std::vector<TableRow> &rows);

}  // namespace tool
