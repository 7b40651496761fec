/*
 * Joins the catalogue's raw item calls with the parsing of sub-value tables and NAME=VALUE
 * operands.
 */
#include "tools/board/item_access.h"

#include "host/item_text.h"

namespace tool {

ItemReading read_item(const host::Catalogue &catalogue, std::size_t position) {
  std::vector<std::uint32_t> buffer(kItemBufferEntries);
  const ITEM_STATUS status = catalogue.read(position, buffer);
  // After a failed read the buffer is not parsed, and the caller gets the status with no table.
  return {status, host::is_success(status.status) ? sub_value_table(buffer, status.data_size) : std::nullopt};
}

SubValueWrite write_sub_values(const host::Catalogue &catalogue, std::size_t position,
                               const std::vector<SubValue> &table, std::span<const std::string_view> operands,
                               std::uint32_t request) {
  // Operands are resolved against the table before the catalogue is called, so a throw here comes
  // ahead of the write.
  std::vector<SubValueAssignment> assignments = sub_value_assignments(operands, table);
  std::vector<std::uint32_t> pairs = sub_value_pairs(assignments);
  const ITEM_STATUS status = catalogue.write(position, 0, request, pairs);
  return {std::move(assignments), status};
}

}  // namespace tool
