/*
 * Makes each request for a guarded mapping throw std::logic_error, so that a host without POSIX
 * mappings still links the class but gets no object of it.
 */
#include <stdexcept>

#include "sim/base/guarded_pages.h"

namespace sim {
namespace {

[[noreturn]] void unavailable() { throw std::logic_error("guarded mappings need a POSIX host"); }

}  // namespace

GuardedPages::~GuardedPages() = default;
std::unique_ptr<GuardedPages> GuardedPages::anonymous(std::size_t) { unavailable(); }
std::unique_ptr<GuardedPages> GuardedPages::of_file(int, std::uint64_t, std::size_t, bool) { unavailable(); }
void GuardedPages::put_aside(std::unique_ptr<GuardedPages>) { unavailable(); }

}  // namespace sim
