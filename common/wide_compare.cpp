#include "common/wide_compare.h"

#include <cpuid.h>
#include <immintrin.h>

#include <cstdint>

namespace windows_runtime {
namespace {

constexpr std::size_t kWideBlock = sizeof(__m256i);
constexpr std::size_t kWideStep = 4 * kWideBlock;

// cpuid leaf 1, ECX: the system saves the extended registers, and AVX.
constexpr unsigned kOsSavesExtendedState = 1u << 27;
constexpr unsigned kAvx = 1u << 28;
// cpuid leaf 7, EBX.
constexpr unsigned kAvx2 = 1u << 5;
// XCR0: the system saves the SSE and AVX register halves.
constexpr std::uint64_t kSseAndAvxState = 0x6;

enum : int { kUnknown, kUnavailable, kAvailable };
int wide_state = kUnknown;

std::uint64_t extended_state_enabled() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  asm("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

bool processor_has_avx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
  if ((ecx & (kOsSavesExtendedState | kAvx)) != (kOsSavesExtendedState | kAvx)) return false;
  if ((extended_state_enabled() & kSseAndAvxState) != kSseAndAvxState) return false;
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
  return (ebx & kAvx2) != 0;
}

__attribute__((target("avx2"))) __m256i agreement(const unsigned char *a, const unsigned char *b) {
  return _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i *>(b)));
}

}  // namespace

bool wide_compare_available() {
  int state = __atomic_load_n(&wide_state, __ATOMIC_RELAXED);
  if (state == kUnknown) {
    state = processor_has_avx2() ? kAvailable : kUnavailable;
    __atomic_store_n(&wide_state, state, __ATOMIC_RELAXED);
  }
  return state == kAvailable;
}

__attribute__((target("avx2"))) std::size_t wide_agreeing_steps(const unsigned char *a,
                                                                const unsigned char *b, std::size_t at,
                                                                std::size_t count) {
  for (; at + kWideStep <= count; at += kWideStep) {
    __m256i agreed = agreement(a + at, b + at);
    agreed = _mm256_and_si256(agreed, agreement(a + at + kWideBlock, b + at + kWideBlock));
    agreed = _mm256_and_si256(agreed, agreement(a + at + 2 * kWideBlock, b + at + 2 * kWideBlock));
    agreed = _mm256_and_si256(agreed, agreement(a + at + 3 * kWideBlock, b + at + 3 * kWideBlock));
    if (_mm256_movemask_epi8(agreed) != -1) break;
  }
  return at;
}

}  // namespace windows_runtime
