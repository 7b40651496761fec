// Each folder of the tree includes only the layers below it.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/structure/include_layers.h"

namespace {

// TAVRIN_SOURCE_DIR has to be the repository root, since the layers are matched on paths relative
// to it. The violations are joined into one message, so a single failing run names every include
// to be changed.
TEST(IncludeLayersTest, TheTreeIncludesOnlyDownward) {
  const std::vector<std::string> violations = structure::LayerViolations(TAVRIN_SOURCE_DIR);
  std::string list;
  for (const std::string &violation : violations) list += violation + "\n";
  EXPECT_TRUE(violations.empty()) << list;
}

// The rules list the layers lowest first, and each layer may include only
// layers listed before it (or the folder that holds them), so the layers
// have no cycle.
TEST(IncludeLayersTest, EachLayerIncludesOnlyLayersBelowIt) {
  const std::vector<structure::Layer> &layers = structure::SourceLayers();
  for (std::size_t at = 0; at < layers.size(); ++at) {
    for (std::string_view allowed : layers[at].may_include) {
      if (allowed == "*") continue;
      const bool below = std::any_of(layers.begin(), layers.begin() + static_cast<std::ptrdiff_t>(at),
                                     [allowed](const structure::Layer &lower) {
                                       return lower.folder == allowed ||
                                              (lower.folder.size() > allowed.size() &&
                                               lower.folder.substr(0, allowed.size()) == allowed &&
                                               lower.folder[allowed.size()] == '/');
                                     });
      EXPECT_TRUE(below) << layers[at].folder << " may include " << allowed << ", which is not below it";
    }
  }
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
      {"tools/text/table.cpp", "tools/catalogue/item_text.h", false},
      {"tools/text/reset_text.h", "sim/core/board_reset.h", true},
      {"tools/options/sub_values.h", "tools/catalogue/sub_value_table.h", true},
      {"tools/catalogue/item_json.h", "tools/options/sub_values.h", false},
      {"tools/catalogue/item_text.cpp", "sim/board/board.h", false},
      {"tools/options/value_argument.cpp", "tools/commands/command.h", false},
      {"tools/board/fan_sources.cpp", "tools/commands/command.h", false},
      {"tools/board/fan_bank_sources.cpp", "sim/board/board.h", true},
      {"tools/commands/get_command.cpp", "tools/board/item_access.h", true},
      {"tools/commands/main.cpp", "tools/serve/board_api.h", false},
      {"tools/serve/serve_command.cpp", "tools/commands/command.h", true},
      {"tools/serve/api_routes.cpp", "tools/flash/capsule_image.h", true},
      {"tools/board/item_access.cpp", "tools/flash/capsule_image.h", false},
      {"tests/items/smbus_test.cpp", "items/platform/smbus.h", true},
      {"tests/items/smbus_test.cpp", "board_test.h", true},
  };
  for (const IncludeCase &c : cases) {
    EXPECT_EQ(structure::MayInclude(c.file, c.target), c.allowed) << c.file << " includes " << c.target;
  }
}

}  // namespace
