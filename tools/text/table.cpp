#include "tools/text/table.h"

#include <algorithm>
#include <string_view>

namespace tool {

namespace {

void print_row(std::ostream &out, const TableRow &row, const std::vector<std::size_t> &widths) {
  for (std::size_t column = 0; column < row.size(); ++column) {
    out << row[column];
    if (column + 1 < row.size()) out << std::string(widths[column] - row[column].size(), ' ') << kColumnGap;
  }
  out << '\n';
}

}  // namespace

void print_table(std::ostream &out, const TableRow &header, const std::vector<TableRow> &rows) {
  std::vector<std::size_t> widths(header.size());
  for (std::size_t column = 0; column < header.size(); ++column) {
    widths[column] = header[column].size();
    for (const auto &row : rows) widths[column] = std::max(widths[column], row[column].size());
  }
  print_row(out, header, widths);
  for (const auto &row : rows) print_row(out, row, widths);
}

}  // namespace tool
