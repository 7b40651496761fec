#include "recorder/platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace recorder {

void *load_library(const char *name, std::string &error) {
  void *library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = dlerror();
  return library;
}

void *library_function(void *library, const char *name) { return dlsym(library, name); }

bool in_this_library(const void *function) {
  Dl_info theirs{}, ours{};
  return dladdr(function, &theirs) != 0 &&
         dladdr(reinterpret_cast<const void *>(&in_this_library), &ours) != 0 &&
         theirs.dli_fbase == ours.dli_fbase;
}

std::intptr_t create_file(const std::string &path, std::string &error) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) error = std::strerror(errno);
  return descriptor;
}

bool write_file(std::intptr_t file, const std::uint8_t *bytes, std::size_t size, std::string &error) {
  while (size > 0) {
    const ssize_t written = ::write(static_cast<int>(file), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? std::strerror(errno) : "short write";
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void close_file(std::intptr_t file) { ::close(static_cast<int>(file)); }

// The kernel's copy of them: each argument ended by a NUL.
std::vector<std::string> program_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::string> arguments;
  std::size_t start = 0;
  for (std::size_t end = all.find('\0'); end != std::string::npos; end = all.find('\0', start)) {
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

}  // namespace recorder
