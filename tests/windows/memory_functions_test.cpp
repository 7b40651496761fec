// The Windows DLLs' own memcpy, memset, memcmp and memchr (common/windows_runtime.cpp,
// in a probe DLL of their own) against this program's C runtime, over a
// table of sizes, of both pointers' alignments and, for memcmp, of where the
// first difference lies and which way it goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using CopyFn = void *(*)(void *, const void *, std::size_t);
using FillFn = void *(*)(void *, int, std::size_t);
using CompareFn = int (*)(const void *, const void *, std::size_t);
using FindFn = void *(*)(const void *, int, std::size_t);

constexpr std::size_t kMiB = 1 << 20;
// Both sides of every block and step boundary of both builds: 4- and
// 16-byte blocks, four blocks a step, the first 128-byte AVX2 step after a
// 16-byte and a 32-byte block (at most 176 bytes), the size from which
// copies and fills are string moves (1024); a few KB, then 64 KB and 16 MB.
constexpr std::size_t kSizes[] = {0,    1,    2,    3,    4,    5,    7,       8,        15,  16,
                                  17,   31,   32,   33,   63,   64,   65,      79,       80,  81,
                                  127,  128,  129,  175,  176,  177,  255,     256,      257, 1000,
                                  1023, 1024, 1025, 4095, 4096, 4097, 0x10000, 16 * kMiB};
constexpr std::size_t kLargeSize = 0x10000;
constexpr std::size_t kEveryPositionUpTo = 129;
constexpr std::size_t kAlignments = 16;
// Room before and after the bytes a call may touch, checked untouched.
constexpr std::size_t kGuard = 64;
constexpr unsigned char kGuardByte = 0xa5;

class MemoryFunctions : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    probe_ = LoadLibraryA(MEMORY_FUNCTIONS_PROBE_NAME);
    ASSERT_NE(probe_, nullptr) << "error " << GetLastError();
    copy_ = export_of<CopyFn>("probe_memcpy");
    fill_ = export_of<FillFn>("probe_memset");
    compare_ = export_of<CompareFn>("probe_memcmp");
    find_ = export_of<FindFn>("probe_memchr");
    ASSERT_TRUE(copy_ && fill_ && compare_ && find_);
  }
  template <typename Function>
  static Function export_of(const char *name) {
    return reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(probe_, name)));
  }
  static void TearDownTestSuite() { FreeLibrary(probe_); }

  // The alignments tried for a size: every one up to a few KB, then a few.
  static std::vector<std::size_t> alignments_for(std::size_t size) {
    if (size < kLargeSize) {
      std::vector<std::size_t> all;
      for (std::size_t alignment = 0; alignment < kAlignments; ++alignment) all.push_back(alignment);
      return all;
    }
    return {0, 7};
  }

  // Where memcmp's first difference is put: every position in a short call,
  // the first ones, the middle and the last twenty in a longer one.
  static std::vector<std::size_t> positions_for(std::size_t size) {
    std::vector<std::size_t> positions;
    const std::size_t every_up_to = size <= kEveryPositionUpTo ? size : 2;
    for (std::size_t at = 0; at < every_up_to; ++at) positions.push_back(at);
    if (size <= kEveryPositionUpTo) return positions;
    positions.push_back(size / 2);
    const std::size_t from_end = size < kLargeSize ? 20 : 1;
    for (std::size_t at = size - from_end; at < size; ++at) positions.push_back(at);
    return positions;
  }

  // The lower byte of a differing pair, the higher one above it: either side
  // of the sign bit, as a signed comparison would answer wrongly.
  static std::vector<unsigned char> lower_bytes_for(std::size_t size) {
    if (size >= kLargeSize) return {0x7f};
    return {0x00, 0x7f, 0x80, 0xfe};
  }

  // Bytes that differ from position to position and cover all 256 values,
  // the high ones included (memcmp compares them unsigned).
  static void fill_pattern(unsigned char *bytes, std::size_t size, unsigned seed) {
    for (std::size_t at = 0; at < size; ++at)
      bytes[at] = static_cast<unsigned char>(at * 131 + seed * 7 + (at >> 8));
  }

  static bool guards_intact(const std::vector<unsigned char> &buffer, std::size_t start, std::size_t size) {
    for (std::size_t at = 0; at < buffer.size(); ++at) {
      if ((at < start || at >= start + size) && buffer[at] != kGuardByte) return false;
    }
    return true;
  }

  static int sign(int value) { return (value > 0) - (value < 0); }

  static inline HMODULE probe_{};
  static inline CopyFn copy_{};
  static inline FillFn fill_{};
  static inline CompareFn compare_{};
  static inline FindFn find_{};
};

TEST_F(MemoryFunctions, CopyWritesExactlyTheSourceBytes) {
  for (const std::size_t size : kSizes) {
    std::vector<unsigned char> source(size + kAlignments);
    std::vector<unsigned char> destination(size + kAlignments + 2 * kGuard);
    fill_pattern(source.data(), source.size(), 1);
    for (const std::size_t to_alignment : alignments_for(size)) {
      for (const std::size_t from_alignment : alignments_for(size)) {
        std::memset(destination.data(), kGuardByte, destination.size());
        unsigned char *to = destination.data() + kGuard + to_alignment;
        EXPECT_EQ(copy_(to, source.data() + from_alignment, size), to);
        ASSERT_EQ(std::memcmp(to, source.data() + from_alignment, size), 0)
            << size << " bytes, destination +" << to_alignment << ", source +" << from_alignment;
        ASSERT_TRUE(guards_intact(destination, kGuard + to_alignment, size))
            << size << " bytes, destination +" << to_alignment << ", source +" << from_alignment;
      }
    }
  }
}

TEST_F(MemoryFunctions, FillWritesExactlyTheByteAsked) {
  // Only the low byte of the value counts.
  constexpr int kValues[] = {0x00, 0x5a, 0xff, 0x1234};
  for (const std::size_t size : kSizes) {
    std::vector<unsigned char> destination(size + kAlignments + 2 * kGuard);
    std::vector<unsigned char> expected(size);
    for (const std::size_t alignment : alignments_for(size)) {
      for (const int value : kValues) {
        std::memset(destination.data(), kGuardByte, destination.size());
        std::memset(expected.data(), value, size);
        unsigned char *to = destination.data() + kGuard + alignment;
        EXPECT_EQ(fill_(to, value, size), to);
        ASSERT_EQ(std::memcmp(to, expected.data(), size), 0)
            << size << " bytes at +" << alignment << ", " << value;
        ASSERT_TRUE(guards_intact(destination, kGuard + alignment, size))
            << size << " bytes at +" << alignment;
      }
    }
  }
}

// For every size: equal bytes, then a first difference at each position of
// interest, each way, with a later difference the other way that must not
// count, and with bytes beyond the end that differ and must not be read as
// part of the operands.
TEST_F(MemoryFunctions, CompareAnswersTheSignOfTheFirstDifference) {
  for (const std::size_t size : kSizes) {
    std::vector<unsigned char> left(size + kAlignments + 1);
    std::vector<unsigned char> right(size + kAlignments + 1);
    for (const std::size_t left_alignment : alignments_for(size)) {
      for (const std::size_t right_alignment : alignments_for(size)) {
        unsigned char *a = left.data() + left_alignment;
        unsigned char *b = right.data() + right_alignment;
        fill_pattern(a, size, 2);
        std::memcpy(b, a, size);
        a[size] = 0x00;
        b[size] = 0xff;
        ASSERT_EQ(compare_(a, b, size), 0)
            << size << " bytes, +" << left_alignment << ", +" << right_alignment;
        for (const std::size_t at : positions_for(size)) {
          for (const unsigned char lower : lower_bytes_for(size)) {
            const unsigned char saved_a = a[at];
            const unsigned char saved_b = b[at];
            a[at] = lower;
            b[at] = static_cast<unsigned char>(lower + 1);
            if (at + 1 < size) a[size - 1] = static_cast<unsigned char>(b[size - 1] + 1);
            const int host_less = std::memcmp(a, b, size);
            EXPECT_EQ(sign(compare_(a, b, size)), sign(host_less))
                << size << " bytes, +" << left_alignment << ", +" << right_alignment << ", differing at "
                << at;
            EXPECT_EQ(sign(compare_(b, a, size)), sign(std::memcmp(b, a, size)))
                << size << " bytes, +" << left_alignment << ", +" << right_alignment << ", differing at "
                << at;
            ASSERT_EQ(sign(host_less), -1);
            if (at + 1 < size) a[size - 1] = b[size - 1];
            a[at] = saved_a;
            b[at] = saved_b;
          }
        }
      }
    }
  }
}

// The byte sought at each position of interest, twice so that only the
// first counts, and once just past the end, where it must not be found.
TEST_F(MemoryFunctions, FindAnswersTheFirstOccurrenceWithinTheCount) {
  constexpr unsigned char kSought = 0xc3;
  for (const std::size_t size : kSizes) {
    std::vector<unsigned char> buffer(size + kAlignments + 1);
    for (const std::size_t alignment : alignments_for(size)) {
      unsigned char *bytes = buffer.data() + alignment;
      std::memset(buffer.data(), 0x3c, buffer.size());
      bytes[size] = kSought;
      EXPECT_EQ(find_(bytes, kSought, size), nullptr) << size << " bytes at +" << alignment;
      for (const std::size_t at : positions_for(size)) {
        bytes[at] = kSought;
        if (at + 1 < size) bytes[size - 1] = kSought;
        EXPECT_EQ(find_(bytes, kSought | 0x100, size), bytes + at)
            << size << " bytes at +" << alignment << ", " << at;
        bytes[at] = 0x3c;
        if (at + 1 < size) bytes[size - 1] = 0x3c;
      }
    }
  }
}

}  // namespace
