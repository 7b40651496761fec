#include "tests/fuzz/library_snapshot.h"

#include <link.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace fuzz {
namespace {

constexpr std::size_t kPageSize = 4096;

struct LoadedObject {
  std::string path;
  std::uintptr_t base = 0;
  std::uintptr_t writable_start = 0;  // past the read-only-after-relocation part
  std::uintptr_t writable_end = 0;
};

struct Search {
  std::string file_name;
  bool found = false;
  LoadedObject object;
};

int visit(dl_phdr_info *info, std::size_t, void *data) {
  auto &search = *static_cast<Search *>(data);
  if (info->dlpi_name == nullptr || std::filesystem::path(info->dlpi_name).filename() != search.file_name)
    return 0;
  search.found = true;
  LoadedObject &object = search.object;
  object.path = info->dlpi_name;
  object.base = info->dlpi_addr;
  std::uintptr_t relro_end = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto &header = info->dlpi_phdr[i];
    if (header.p_type == PT_GNU_RELRO) relro_end = info->dlpi_addr + header.p_vaddr + header.p_memsz;
    if (header.p_type == PT_LOAD && (header.p_flags & PF_W) != 0) {
      object.writable_start = info->dlpi_addr + header.p_vaddr;
      object.writable_end = object.writable_start + header.p_memsz;
    }
  }
  object.writable_start = std::max(object.writable_start, relro_end);
  return 1;
}

// The address ranges of the sections that hold the sanitizer's coverage
// counters and tables, read from the library's file.
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> coverage_sections(const LoadedObject &object) {
  std::ifstream in(object.path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < sizeof(ElfW(Ehdr))) throw std::runtime_error(object.path + ": not an ELF file");
  ElfW(Ehdr) header;
  std::memcpy(&header, file.data(), sizeof header);
  auto section = [&](std::size_t index) {
    ElfW(Shdr) found;
    std::memcpy(&found, file.data() + header.e_shoff + index * sizeof found, sizeof found);
    return found;
  };
  const ElfW(Shdr) names = section(header.e_shstrndx);
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const ElfW(Shdr) candidate = section(i);
    const char *name = file.data() + names.sh_offset + candidate.sh_name;
    if (std::strncmp(name, "__sancov_", 9) == 0) {
      const std::uintptr_t start = object.base + candidate.sh_addr;
      ranges.emplace_back(start, start + candidate.sh_size);
    }
  }
  return ranges;
}

// Copies bytes without the sanitizer's checks and coverage: the library's
// globals carry poisoned red zones between them, which belong to the
// snapshot as well.
__attribute__((no_sanitize("address", "coverage"))) void copy_bytes(const volatile std::uint8_t *from,
                                                                    volatile std::uint8_t *to,
                                                                    std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) to[i] = from[i];
}

void protect(void *page, std::size_t bytes, int protection) {
  if (mprotect(page, bytes, protection) != 0) {
    throw std::system_error(errno, std::generic_category(), "library snapshot");
  }
}

LibrarySnapshot *active = nullptr;
struct sigaction previous_action;

void on_fault(int signal, siginfo_t *info, void *context) {
  if (active != nullptr && active->take_write_fault(info->si_addr)) return;
  if ((previous_action.sa_flags & SA_SIGINFO) != 0 && previous_action.sa_sigaction != nullptr) {
    previous_action.sa_sigaction(signal, info, context);
    return;
  }
  // No handler to pass it on to: the fault repeats with the default action.
  std::signal(signal, previous_action.sa_handler == SIG_IGN ? SIG_DFL : previous_action.sa_handler);
}

}  // namespace

LibrarySnapshot::LibrarySnapshot(const std::string &file_name) {
  Search search;
  search.file_name = file_name;
  dl_iterate_phdr(visit, &search);
  if (!search.found || search.object.writable_end <= search.object.writable_start) {
    throw std::runtime_error(file_name + " is not loaded");
  }
  const LoadedObject &object = search.object;
  const std::uintptr_t first = object.writable_start / kPageSize * kPageSize;
  const std::uintptr_t end = (object.writable_end + kPageSize - 1) / kPageSize * kPageSize;
  start_ = reinterpret_cast<std::uint8_t *>(first);
  pages_ = (end - first) / kPageSize;
  // The part of the first page below the writable start is not ours to
  // put back.
  kept_.emplace_back(0, object.writable_start - first);
  for (const auto &[from, to] : coverage_sections(object)) {
    if (to > first && from < end)
      kept_.emplace_back(std::max(from, first) - first, std::min(to, end) - first);
  }
  saved_.resize(pages_ * kPageSize);
  copy_bytes(start_, saved_.data(), saved_.size());
  written_.assign(pages_, false);

  active = this;
  struct sigaction action {};
  action.sa_sigaction = on_fault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &previous_action);
  protect(start_, pages_ * kPageSize, PROT_READ);
}

LibrarySnapshot::~LibrarySnapshot() {
  protect(start_, pages_ * kPageSize, PROT_READ | PROT_WRITE);
  sigaction(SIGSEGV, &previous_action, nullptr);
  active = nullptr;
}

bool LibrarySnapshot::take_write_fault(const void *address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  const auto start = reinterpret_cast<std::uintptr_t>(start_);
  if (at < start || at >= start + pages_ * kPageSize) return false;
  const std::size_t page = (at - start) / kPageSize;
  if (written_[page]) return false;  // writable already: not a fault of ours
  written_[page] = true;
  written_pages_.push_back(page);
  return mprotect(start_ + page * kPageSize, kPageSize, PROT_READ | PROT_WRITE) == 0;
}

void LibrarySnapshot::restore() {
  for (const std::size_t page : written_pages_) {
    std::size_t at = page * kPageSize;
    const std::size_t end = at + kPageSize;
    while (at < end) {
      bool kept = false;
      for (const auto &[from, to] : kept_) {
        if (from <= at && at < to) {
          at = std::min(to, end);
          kept = true;
        }
      }
      if (kept) continue;
      std::size_t run_end = end;
      for (const auto &[from, to] : kept_) {
        if (from > at && from < run_end) run_end = from;
      }
      copy_bytes(saved_.data() + at, start_ + at, run_end - at);
      at = run_end;
    }
    protect(start_ + page * kPageSize, kPageSize, PROT_READ);
    written_[page] = false;
  }
  written_pages_.clear();
}

}  // namespace fuzz
