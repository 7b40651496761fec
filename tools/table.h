// Prints rows of text as columns aligned under a header row, two spaces
// apart, with no padding after the last column.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tool {

using TableRow = std::vector<std::string>;

void print_table(std::ostream &out, const TableRow &header, const std::vector<TableRow> &rows);

}  // namespace tool
