// Each folder of the tree includes only the layers below it.
#include <gtest/gtest.h>

#include "tests/structure/include_layers.h"

namespace {

TEST(IncludeLayersTest, TheTreeIncludesOnlyDownward) {
  const std::vector<std::string> violations = structure::LayerViolations(TAVRIN_SOURCE_DIR);
  std::string list;
  for (const std::string &violation : violations) list += violation + "\n";
  EXPECT_TRUE(violations.empty()) << list;
}

struct IncludeCase {
  const char *file;
  const char *target;
  bool allowed;
};

TEST(IncludeLayersTest, RulesAllowDownwardIncludesOnly) {
  const IncludeCase cases[] = {
      {"items/groups/boot.cpp", "items/settings/variable_item.h", true},
      {"items/settings/stored_item.cpp", "items/platform/port_io.h", true},
      {"items/platform/super_io.cpp", "items/core/trace.h", true},
      {"items/core/load.cpp", "items/core/catalogue.h", true},
      {"items/core/variable_item.h", "items/platform/firmware_variables.h", false},
      {"items/platform/smbus.cpp", "items/settings/stored_item.h", false},
      {"items/platform/smbus.cpp", "items/groups/chains.h", false},
      {"items/core/item.cpp", "sim/board/board.h", false},
      {"flash/flash_access.cpp", "common/acpi_table_search.h", true},
      {"flash/flash_access.cpp", "items/core/trace.h", false},
      {"flash/flash_access.cpp", "host/catalogue.h", false},
      {"common/acpi_table_search.cpp", "contract/driver.h", true},
      {"common/acpi_table_search.cpp", "items/core/trace.h", false},
      {"contract/driver.h", "common/physical_view.h", false},
      {"sim/board/board.cpp", "contract/driver.h", true},
      {"sim/board/board.cpp", "common/physical_view.h", false},
      {"sim/board/board.cpp", "tools/text/table.h", false},
      {"host/catalogue.cpp", "sim/board/board.h", false},
      {"tools/commands/main.cpp", "host/catalogue.h", true},
      {"tools/commands/main.cpp", "tools/flash/files.h", false},
      {"tools/flash/main.cpp", "host/catalogue.h", false},
      {"tools/flash/main.cpp", "tools/cli/command_line.h", true},
      {"tools/cli/command_line.cpp", "sim/board/board.h", false},
      {"tools/cli/command_line.cpp", "tools/text/table.h", false},
      {"tests/items/smbus_test.cpp", "items/platform/smbus.h", true},
      {"tests/items/smbus_test.cpp", "board_test.h", true},
  };
  for (const IncludeCase &c : cases) {
    EXPECT_EQ(structure::MayInclude(c.file, c.target), c.allowed) << c.file << " includes " << c.target;
  }
}

}  // namespace
