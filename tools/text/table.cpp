/*
 * Measures every cell first, then prints the header and rows with the same widths. Both passes use
 * display_width, so padding follows characters, not bytes.
 */
#include "tools/text/table.h"

#include <algorithm>
#include <string_view>

namespace tool {

namespace {

// The top two bits are 10 in a continuation byte: of the bytes C2 B0 for "°", only C2 is counted.
constexpr unsigned char kUtf8ContinuationMask = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;

// Each width must be at least that of its cell, or the unsigned subtraction would wrap around.
void print_row(std::ostream &out, const TableRow &row, const std::vector<std::size_t> &widths) {
  for (std::size_t column = 0; column < row.size(); ++column) {
    out << row[column];
    if (column + 1 < row.size())
      out << std::string(widths[column] - display_width(row[column]), ' ') << kColumnGap;
  }
  out << '\n';
}

}  // namespace

std::size_t display_width(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & kUtf8ContinuationMask) != kUtf8Continuation;
  }));
}

void print_table(std::ostream &out, const TableRow &header, const std::vector<TableRow> &rows) {
  std::vector<std::size_t> widths(header.size());
  for (std::size_t column = 0; column < header.size(); ++column) {
    widths[column] = display_width(header[column]);
    // Cells are read without a bounds check, so each row needs at least as many as the header.
    for (const auto &row : rows) widths[column] = std::max(widths[column], display_width(row[column]));
  }
  print_row(out, header, widths);
  for (const auto &row : rows) print_row(out, row, widths);
}

}  // namespace tool
