/*
 * Registers a callback with the Windows loader and, for each DLL loaded from the program's own
 * folder, has its kernel imports swapped for thin wrappers around the board's services. The work
 * is done during the loader's notice, so a DLL loaded before registration is not touched and
 * registration must come first. Registration happens once, and later calls return its stored
 * result.
 */
#include "sim/exports/windows/board_services_binding.h"

#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <string_view>

#include "sim/exports/board_services.h"
#include "sim/exports/windows/import_table.h"

namespace sim::services {
namespace {

// These wrappers exist for the calling convention: the DLLs call their imports as WINAPI, which
// the services are not declared with.
void WINAPI board_debug_output(const char *text) { debug_output(text); }
void WINAPI board_sleep(DWORD milliseconds) { sleep(milliseconds); }
DWORD WINAPI board_tick_count() { return tick_count(); }
void *WINAPI board_load_library(const char *name) { return load_library(name); }
void *WINAPI board_proc_address(void *module, const char *name) { return proc_address(module, name); }

const windows_imports::ImportRebinding kBoardServices[] = {
    {"OutputDebugStringA", nullptr, reinterpret_cast<void *>(&board_debug_output)},
    {"Sleep", nullptr, reinterpret_cast<void *>(&board_sleep)},
    {"GetTickCount", nullptr, reinterpret_cast<void *>(&board_tick_count)},
    {"LoadLibraryA", nullptr, reinterpret_cast<void *>(&board_load_library)},
    {"GetProcAddress", nullptr, reinterpret_cast<void *>(&board_proc_address)},
};

constexpr const char *kKernel = "KERNEL32.dll";

// The loader's notice of a DLL it has mapped and bound, given to the
// function registered with LdrRegisterDllNotification before the DLL's
// entry point runs.
constexpr ULONG kDllLoaded = 1;
struct DllNotice {
  ULONG flags;
  const UNICODE_STRING *full_name;
  const UNICODE_STRING *base_name;
  void *base;
  ULONG size;
};
using DllNoticeFunction = void(NTAPI *)(ULONG reason, const DllNotice *notice, void *context);
using RegisterDllNoticeFunction = LONG(NTAPI *)(ULONG flags, DllNoticeFunction function, void *context,
                                                void **cookie);

// The folder of the program's file, with its trailing separator.
std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  // A result equal to the buffer's size means the path was cut off, so the buffer doubles, 260 to
  // 520 characters and on, until the path fits.
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool in_folder(const UNICODE_STRING &file, std::wstring_view folder) {
  // Length counts bytes, and a UNICODE_STRING need not end in a null character.
  const std::wstring_view path(file.Buffer, file.Length / sizeof(wchar_t));
  return path.size() > folder.size() && _wcsnicmp(path.data(), folder.data(), folder.size()) == 0 &&
         path.find_first_of(L"\\/", folder.size()) == std::wstring_view::npos;
}

void NTAPI bind_loaded_dll(ULONG reason, const DllNotice *notice, void *context) {
  const std::wstring &folder = *static_cast<const std::wstring *>(context);
  if (reason != kDllLoaded || !in_folder(*notice->full_name, folder)) return;
  // A DLL that imports none of the names gives a count of 0, which is still success; only an empty
  // optional leads to the abort.
  if (windows_imports::rebind_imports(static_cast<HMODULE>(notice->base), kKernel, kBoardServices)) return;
  const UNICODE_STRING &name = *notice->base_name;
  std::fwprintf(stderr, L"%.*ls: its kernel imports cannot be pointed at the board's services\n",
                static_cast<int>(name.Length / sizeof(wchar_t)), name.Buffer);
  std::abort();
}

bool register_dll_notice() {
  // Static because the loader keeps the pointer to it and passes it to the callback at every later
  // notice.
  static const std::wstring folder = program_folder();
  const auto register_notice = reinterpret_cast<RegisterDllNoticeFunction>(
      reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "LdrRegisterDllNotification")));
  void *cookie = nullptr;
  return register_notice != nullptr &&
         register_notice(0, &bind_loaded_dll, const_cast<std::wstring *>(&folder), &cookie) >= 0;
}

}  // namespace

bool bind_program_dlls_to_board_services() {
  static const bool registered = register_dll_notice();
  return registered;
}

}  // namespace sim::services
