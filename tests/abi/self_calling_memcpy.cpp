// A memcpy that leaves the copy to the compiler's builtin, which compiles to
// a call of memcpy: itself. The memory function check must refuse it.
#include <cstddef>

extern "C" void *memcpy(void *destination, const void *source, std::size_t count) {
  return __builtin_memcpy(destination, source, count);
}
