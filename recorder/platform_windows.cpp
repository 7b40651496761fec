#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "recorder/platform.h"

namespace recorder {
namespace {

std::wstring wide(const std::string &text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), length);
  return converted;
}

std::string utf8(const wchar_t *text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string converted(static_cast<std::size_t>(length - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), length, nullptr, nullptr);
  return converted;
}

std::string last_error_text() {
  const DWORD code = GetLastError();
  wchar_t *message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t *>(&message), 0, nullptr);
  std::string text = length > 0 ? utf8(message) : "error " + std::to_string(code);
  LocalFree(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
  return text;
}

}  // namespace

void *load_library(const char *name, std::string &error) {
  HMODULE library = LoadLibraryW(wide(name).c_str());
  if (library == nullptr) error = last_error_text();
  return reinterpret_cast<void *>(library);
}

void *library_function(void *library, const char *name) {
  return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool in_this_library(const void *function) {
  constexpr DWORD kByAddress =
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  HMODULE theirs = nullptr, ours = nullptr;
  return GetModuleHandleExW(kByAddress, static_cast<LPCWSTR>(function), &theirs) &&
         GetModuleHandleExW(kByAddress, reinterpret_cast<LPCWSTR>(&in_this_library), &ours) && theirs == ours;
}

std::intptr_t create_file(const std::string &path, std::string &error) {
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = last_error_text();
    return -1;
  }
  return reinterpret_cast<std::intptr_t>(file);
}

bool write_file(std::intptr_t file, const std::uint8_t *bytes, std::size_t size, std::string &error) {
  while (size > 0) {
    DWORD written = 0;
    const DWORD chunk = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes, chunk, &written, nullptr) || written == 0) {
      error = written == 0 && GetLastError() == ERROR_SUCCESS ? "short write" : last_error_text();
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

void close_file(std::intptr_t file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

// The command line as the system splits it.
std::vector<std::string> program_arguments() {
  int count = 0;
  wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> split;
  if (arguments == nullptr) return split;
  for (int index = 0; index < count; ++index) split.push_back(utf8(arguments[index]));
  LocalFree(arguments);
  return split;
}

}  // namespace recorder
