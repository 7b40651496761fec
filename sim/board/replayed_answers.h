// The answers a recorded board gave, which a board made from the recording
// gives in place of its own devices': a port's or an MSR's reads in the
// order they were recorded, so that a fan speed or a temperature moves as
// it moved there, the last answer again once they run out; a CPUID leaf its
// recorded registers; and each mapping of a recorded range the bytes the
// recording found there, mapping by mapping, kept as the runs in which they
// differ from what the range's mapping before found (the first: from zeros);
// and after each SMI-raising write the bytes the firmware answered in the
// mappings held across it. What the recording never read
// the board's own devices answer. The devices still see every access, so
// their state moves on as it would.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <vector>

#include "sim/core/access_log.h"

namespace sim {

template <typename Key, typename Answer>
class AnswerSequence {
 public:
  void add(const Key &key, Answer answer) { recorded_[key].push_back(std::move(answer)); }
  const std::map<Key, std::vector<Answer>> &recorded() const { return recorded_; }

  // The key's next recorded answer, or null when the recording has none.
  const Answer *next(const Key &key) {
    const auto found = recorded_.find(key);
    if (found == recorded_.end()) return nullptr;
    std::size_t &position = positions_[key];
    const Answer &answer = found->second[position];
    if (position + 1 < found->second.size()) ++position;
    return &answer;
  }

  // The key's next recorded answer, or null once they have all been given.
  const Answer *next_once(const Key &key) {
    const auto found = recorded_.find(key);
    if (found == recorded_.end()) return nullptr;
    std::size_t &position = positions_[key];
    return position < found->second.size() ? &found->second[position++] : nullptr;
  }

 private:
  std::map<Key, std::vector<Answer>> recorded_;
  std::map<Key, std::size_t> positions_;
};

struct RecordedPort {
  std::uint16_t port;
  std::uint8_t size;
  auto operator<=>(const RecordedPort &) const = default;
};

struct CpuidLeaf {
  std::uint32_t leaf;
  std::uint32_t subleaf;
  auto operator<=>(const CpuidLeaf &) const = default;
};

struct MappedRange {
  std::uint64_t physical;
  std::uint32_t length;
  auto operator<=>(const MappedRange &) const = default;
};

// Bytes at offsets of a mapped range, in address order.
struct ByteChange {
  std::uint32_t offset;
  std::vector<std::uint8_t> bytes;
  bool operator==(const ByteChange &) const = default;
};
using ByteChanges = std::vector<ByteChange>;

class ReplayedMappings {
 public:
  // The changes lie within the range; the reader of the answers checks it.
  void add(const MappedRange &range, ByteChanges changes) { changes_.add(range, std::move(changes)); }
  const std::map<MappedRange, std::vector<ByteChanges>> &recorded() const { return changes_.recorded(); }

  // The bytes the range's next mapping finds, or null when none were recorded.
  const std::vector<std::uint8_t> *next(const MappedRange &range) {
    const ByteChanges *changes = changes_.next(range);
    if (changes == nullptr) return nullptr;
    std::vector<std::uint8_t> &bytes = found_[range];
    bytes.resize(range.length);
    for (const ByteChange &change : *changes)
      std::copy(change.bytes.begin(), change.bytes.end(), bytes.begin() + change.offset);
    return &bytes;
  }

 private:
  AnswerSequence<MappedRange, ByteChanges> changes_;
  std::map<MappedRange, std::vector<std::uint8_t>> found_;
};

// What the firmware changed in one held mapping across an SMI.
struct MappingChanges {
  MappedRange range;
  ByteChanges changes;
  bool operator==(const MappingChanges &) const = default;
};

struct ReplayedAnswers {
  AnswerSequence<RecordedPort, std::uint32_t> port_reads;
  AnswerSequence<std::uint32_t, std::uint64_t> msr_reads;
  AnswerSequence<CpuidLeaf, CpuidResult> cpuid;
  ReplayedMappings mappings;
  // By the SMI-raising write's port and width: each SMI's answer in the
  // mappings held across it, given in place of the board's firmware's (which
  // does not see the write) while the recording has one.
  AnswerSequence<RecordedPort, std::vector<MappingChanges>> smi_answers;
};

}  // namespace sim
