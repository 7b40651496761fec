// The page's files, built into the executable so that the server needs
// nothing from the network or the disk to serve them.
#pragma once

#include <span>
#include <string_view>

namespace tool::serve {

struct PageAsset {
  std::string_view path;  // "/", "/app.js"
  std::string_view content_type;
  std::string_view body;
};

std::span<const PageAsset> page_assets();

}  // namespace tool::serve
