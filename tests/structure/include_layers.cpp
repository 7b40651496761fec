#include "tests/structure/include_layers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace structure {
namespace {

constexpr std::string_view kAnything = "*";

// The folders whose files are sources of ours; everything else (build
// trees among them) is not read.
constexpr std::string_view kSourceFolders[] = {"bench", "common",   "contract", "flash", "host",
                                               "items", "recorder", "sim",      "tests", "tools"};

// The slash after the prefix keeps a folder from claiming a neighbour whose name starts alike:
// "tools" holds "tools/main.cpp" but not "toolset/main.cpp". The size test has to come first, as
// it keeps path[folder.size()] in range.
bool InFolder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

// The listed layer that holds path, the deepest one when folders nest.
const Layer *LayerOf(std::string_view path) {
  const Layer *found = nullptr;
  for (const Layer &layer : SourceLayers()) {
    // For "tools/flash/main.cpp" both "tools" and "tools/flash" match; the longer name wins, so
    // the order of the table does not matter here.
    if (InFolder(path, layer.folder) && (found == nullptr || layer.folder.size() > found->folder.size())) {
      found = &layer;
    }
  }
  return found;
}

bool IsSource(const std::filesystem::path &file) {
  const std::string extension = file.extension().string();
  return extension == ".h" || extension == ".cpp" || extension == ".c";
}

}  // namespace

const std::vector<Layer> &SourceLayers() {
  static const std::vector<Layer> layers = {
      {"contract", {}},
      {"common", {"contract"}},
      {"items/core", {"common", "contract"}},
      {"items/platform", {"items/core", "common", "contract"}},
      {"items/settings", {"items/platform", "items/core", "common", "contract"}},
      {"items/groups", {"items/settings", "items/platform", "items/core", "common", "contract"}},
      {"flash", {"common", "contract"}},
      // The virtual board: a base, the core beneath every device, the devices
      // by chip or bus (the chipset holds the buses and pads others hang on),
      // the firmware that drives them, the board that wires them, and what is
      // built on it.
      {"sim/base", {"contract"}},
      {"sim/core", {"sim/base", "contract"}},
      {"sim/cpu", {"sim/core", "sim/base", "contract"}},
      {"sim/chipset", {"sim/core", "sim/base", "contract"}},
      {"sim/devices/smbus", {"sim/chipset", "contract"}},
      {"sim/devices/sensor_window", {"sim/core", "sim/base", "contract"}},
      {"sim/devices/super_io",
       {"sim/devices/sensor_window", "sim/chipset", "sim/core", "sim/base", "contract"}},
      {"sim/devices/flash", {"sim/core", "sim/base", "contract"}},
      {"sim/firmware", {"sim/devices", "sim/chipset", "sim/cpu", "sim/core", "sim/base", "contract"}},
      {"sim/board",
       {"sim/firmware", "sim/devices", "sim/chipset", "sim/cpu", "sim/core", "sim/base", "contract"}},
      {"sim/exports", {"sim/board", "sim/base", "contract"}},
      {"sim/trace",
       {"sim/board", "sim/firmware", "sim/devices", "sim/chipset", "sim/cpu", "sim/core", "sim/base",
        "contract"}},
      {"sim/state",
       {"sim/board", "sim/firmware", "sim/devices", "sim/chipset", "sim/cpu", "sim/core", "sim/base",
        "contract"}},
      {"host", {"contract"}},
      // The recording driver stands in front of any driver library.
      {"recorder", {"contract"}},
      {"tools/cli", {}},
      // A Windows tool's start, before its main: the board's services.
      {"tools/windows", {"sim/exports"}},
      {"tools/flash", {"tools/cli", "sim", "contract"}},
      {"tools/text", {"sim", "contract"}},
      // tavrin's helpers, which the commands and the page share: the
      // catalogue's text, the operands read against it, the board's access.
      {"tools/catalogue", {"tools/text", "tools/cli", "host", "contract"}},
      {"tools/options", {"tools/catalogue", "tools/text", "tools/cli", "host", "contract"}},
      // The board's access reads recordings, which the recorder's reader checks.
      {"tools/board",
       {"tools/options", "tools/catalogue", "tools/text", "tools/cli", "host", "sim", "recorder",
        "contract"}},
      {"tools/commands",
       {"tools/catalogue", "tools/options", "tools/board", "tools/text", "tools/cli", "host", "sim",
        "recorder", "contract"}},
      {"tools/serve",
       {"tools/commands", "tools/catalogue", "tools/options", "tools/board", "tools/text", "tools/flash",
        "tools/cli", "host", "sim", "contract"}},
      {"tests", {kAnything}},
      {"bench", {kAnything}},
  };
  return layers;
}

bool MayInclude(std::string_view path, std::string_view target) {
  if (target.find('/') == std::string_view::npos) return true;
  const Layer *from = LayerOf(path);
  const Layer *to = LayerOf(target);
  if (from == nullptr || to == nullptr) return false;
  if (from == to) return true;
  // A layer that may include a folder may include the layers within it.
  return std::any_of(from->may_include.begin(), from->may_include.end(), [to](std::string_view allowed) {
    return allowed == kAnything || allowed == to->folder || InFolder(to->folder, allowed);
  });
}

std::vector<std::string> LayerViolations(const std::string &root) {
  // Anchored at the start of the line, so an include behind // does not match, nor does one in
  // angle brackets. Group 1 is the path between the quotes.
  static const std::regex quoted_include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> violations;
  for (std::string_view folder : kSourceFolders) {
    const std::filesystem::path top = std::filesystem::path(root) / folder;
    // The recursive iterator throws on a folder that does not exist, so a root with some of the
    // folders absent is still checked.
    if (!std::filesystem::is_directory(top)) continue;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(top)) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
      std::ifstream source(entry.path());
      std::string line;
      for (int number = 1; std::getline(source, line); ++number) {
        std::smatch include;
        if (std::regex_search(line, include, quoted_include) && !MayInclude(path, include[1].str())) {
          violations.push_back(path + ":" + std::to_string(number) + ": includes " + include[1].str());
        }
      }
    }
  }
  std::sort(violations.begin(), violations.end());
  return violations;
}

}  // namespace structure
