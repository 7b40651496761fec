#include <windows.h>

#include <string>

#include "host/item_library.h"
#include "host/library_loader.h"

namespace host {

namespace {

// The system's words for the error, with its number: "The specified module
// could not be found. (error 126)".
std::string system_message(DWORD error) {
  char *text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
  std::string message = text != nullptr ? std::string(text, length) : std::string();
  LocalFree(text);
  message.erase(message.find_last_not_of(" \r\n") + 1);
  if (!message.empty()) message += ' ';
  return message + "(error " + std::to_string(error) + ")";
}

}  // namespace

void *load_library(const std::filesystem::path &path) {
  const std::string name = path.string();
  HMODULE module = LoadLibraryA(name.c_str());
  if (module == nullptr) throw LoadError("cannot load " + name + ": " + system_message(GetLastError()));
  return reinterpret_cast<void *>(module);
}

void unload_library(void *handle) { FreeLibrary(reinterpret_cast<HMODULE>(handle)); }

}  // namespace host
