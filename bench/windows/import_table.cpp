/*
 * Walks a loaded module's import tables in memory and overwrites the bound addresses of the chosen
 * functions, so that the module's later calls through those entries go to the replacements. Other
 * modules' tables are left alone.
 */
#include "bench/windows/import_table.h"

#include <cstdint>
#include <cstring>

namespace windows_bench {
namespace {

const ImportRebinding *rebinding_of(std::span<const ImportRebinding> rebindings, const char *name) {
  for (const ImportRebinding &rebinding : rebindings) {
    if (std::strcmp(rebinding.name, name) == 0) return &rebinding;
  }
  return nullptr;
}

// Points one bound entry of the table at the replacement.
bool rebind(void **entry, const ImportRebinding &rebinding) {
  DWORD old_protection = 0;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &old_protection)) return false;
  // Saved before the overwrite: afterwards the table no longer holds the loader's address.
  if (rebinding.bound != nullptr) *rebinding.bound = *entry;
  *entry = rebinding.replacement;
  // The last argument must be a valid pointer, though the value it receives is not used; with null
  // the call would fail.
  return VirtualProtect(entry, sizeof *entry, old_protection, &old_protection) != 0;
}

}  // namespace

bool rebind_imports(HMODULE module, const char *library, std::span<const ImportRebinding> rebindings) {
  auto *base = reinterpret_cast<std::uint8_t *>(module);
  const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::size_t rebound = 0;
  for (auto *imported = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
       imported->Name != 0; ++imported) {
    if (_stricmp(reinterpret_cast<const char *>(base + imported->Name), library) != 0) continue;
    // The loader overwrites the FirstThunk array with addresses, so the names come from
    // OriginalFirstThunk; the two arrays run in step, entry for entry.
    const auto *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + imported->OriginalFirstThunk);
    auto *entries = reinterpret_cast<IMAGE_THUNK_DATA *>(base + imported->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++entries) {
      // An import by ordinal carries no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto *by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
      const ImportRebinding *rebinding =
          rebinding_of(rebindings, reinterpret_cast<const char *>(by_name->Name));
      if (rebinding == nullptr) continue;
      if (!rebind(reinterpret_cast<void **>(&entries->u1.Function), *rebinding)) return false;
      ++rebound;
    }
  }
  // With six rebindings and five of them found, the result is false, yet those five stay rebound.
  return rebound == rebindings.size();
}

}  // namespace windows_bench
