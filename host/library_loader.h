// The platform's loader, which runs the item library's load-time entry point.
#pragma once

#include <filesystem>

namespace host {

// The loaded library's handle; throws LoadError with the loader's reason.
void *load_library(const std::filesystem::path &path);
void unload_library(void *handle);

}  // namespace host
