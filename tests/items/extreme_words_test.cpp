// Every item the host sees, read and written with the host's extreme words
// in the value, in a lent buffer and in the request: each call returns a
// status the host knows. The sanitizer builds halt on any undefined
// behaviour on the way, such as an overflow in a sum with the host's word.
#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "host/item_text.h"
#include "tests/items/loaded_library.h"

namespace {

constexpr std::int32_t kExtremeWords[] = {std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max(), 0, -1};
constexpr std::uint32_t kRequests[] = {0, ITEM_REQ_SAVE, ITEM_REQ_APPLY, ITEM_REQ_SAVE | ITEM_REQ_APPLY,
                                       std::numeric_limits<std::uint32_t>::max()};
constexpr std::size_t kBufferWords = 16;

bool KnownStatus(std::int32_t status) {
  for (const std::int32_t known : {STS_NOT_SUPPORT, STS_SUCCESS, STS_NOT_IMPLEMENTED,
                                   STS_SUCCESS | STS_DEFAULT, STS_BUFFER_TOO_SMALL, STS_NOT_SET}) {
    if (status == known) return true;
  }
  return false;
}

// The host's record with the word in its value and in every entry of the
// lent buffer, or with no buffer at all.
struct ExtremeRecord {
  ExtremeRecord(std::int32_t word, std::uint32_t request, bool lend_buffer) {
    buffer.fill(static_cast<std::uint32_t>(word));
    record.status = STS_NOT_SET;
    record.value = word;
    record.request = request;
    if (lend_buffer) {
      record.data = buffer.data();
      record.data_size = sizeof buffer;
    }
  }
  std::array<std::uint32_t, kBufferWords> buffer{};
  ITEM_STATUS record{};
};

using ExtremeWords = LoadedLibrary;

TEST_F(ExtremeWords, EveryItemAnswersTheHostsExtremeWordsWithAKnownStatus) {
  ASSERT_GT(catalogue().size(), 0u) << "the catalogue is loaded";
  for (std::size_t position = 0; position < catalogue().size(); ++position) {
    const host::ItemCallbacks callbacks = catalogue().callbacks(position);
    SCOPED_TRACE(host::id_text(catalogue().describe(position).id));
    for (const std::int32_t word : kExtremeWords) {
      for (const bool lend_buffer : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "word " << word << (lend_buffer ? ", in a buffer" : ", no buffer"));
        ExtremeRecord read(word, 0, lend_buffer);
        EXPECT_TRUE(KnownStatus(callbacks.read(&read.record)->status)) << "read";
        for (const std::uint32_t request : kRequests) {
          ExtremeRecord write(word, request, lend_buffer);
          EXPECT_TRUE(KnownStatus(callbacks.write(&write.record)->status)) << "write, request " << request;
        }
      }
    }
  }
}

}  // namespace
