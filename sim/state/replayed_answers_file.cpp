#include "sim/state/replayed_answers_file.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "sim/base/hex.h"
#include "sim/state/located_json.h"
#include "sim/state/state_text.h"

namespace sim {
namespace {

using nlohmann::ordered_json;

// The document, its lists, each entry, an entry's answers, an answer (a
// CPUID answer, a mapping's changes, an SMI's mappings), an SMI's mapping
// and its changes, and a change.
constexpr std::size_t kDepth = 8;
constexpr std::uint64_t kMostPort = 0xFFFF;
constexpr std::uint64_t kMostLength = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMostWord = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMostMsr = std::numeric_limits<std::uint64_t>::max();

ordered_json cpuid_json(const CpuidResult &result) {
  return {hex(result.eax), hex(result.ebx), hex(result.ecx), hex(result.edx)};
}

// A change's bytes as [offset, bytes] runs, and every stretch of one byte
// this long or longer as [offset, byte, count].
constexpr std::size_t kShortestFill = 32;

void add_change_json(ordered_json &list, const ByteChange &change) {
  const std::vector<std::uint8_t> &bytes = change.bytes;
  std::size_t literal = 0;
  std::size_t at = 0;
  auto add_literal = [&](std::size_t end) {
    if (end > literal)
      list.push_back(
          {hex(change.offset + literal), hex_text(std::span(bytes).subspan(literal, end - literal))});
  };
  while (at < bytes.size()) {
    std::size_t end = at + 1;
    while (end < bytes.size() && bytes[end] == bytes[at]) ++end;
    if (end - at >= kShortestFill) {
      add_literal(at);
      list.push_back({hex(change.offset + at), hex_text(std::span(bytes).subspan(at, 1)), end - at});
      literal = end;
    }
    at = end;
  }
  add_literal(bytes.size());
}

ordered_json changes_json(const ByteChanges &changes) {
  ordered_json list = ordered_json::array();
  for (const ByteChange &change : changes) add_change_json(list, change);
  return list;
}

template <typename Sequences, typename KeyJson, typename AnswerJson>
ordered_json sequences_json(const Sequences &sequences, KeyJson key_json, AnswerJson answer_json) {
  ordered_json list = ordered_json::array();
  for (const auto &[key, answers] : sequences.recorded()) {
    ordered_json entry = key_json(key);
    entry["answers"] = ordered_json::array();
    for (const auto &answer : answers) entry["answers"].push_back(answer_json(answer));
    list.push_back(std::move(entry));
  }
  return list;
}

class AnswersReader : DocumentReader {
 public:
  explicit AnswersReader(const LocatedJson &document) : DocumentReader(document) {}

  ReplayedAnswers read() {
    const Pointer root;
    expect_object(root, "the recorded answers");
    expect_keys(root, {"port_reads", "msr_reads", "cpuid", "mappings", "smi_answers"},
                "the recorded answers");
    ReplayedAnswers answers;
    for_each_entry(root / "port_reads", {"port", "size", "answers"}, [&](const Pointer &entry) {
      const RecordedPort access{static_cast<std::uint16_t>(number(entry / "port", kMostPort)),
                                port_size(entry)};
      for_each_answer(entry, [&](const Pointer &answer) {
        answers.port_reads.add(access, static_cast<std::uint32_t>(number(answer, kMostWord)));
      });
    });
    for_each_entry(root / "msr_reads", {"index", "answers"}, [&](const Pointer &entry) {
      const auto index = static_cast<std::uint32_t>(number(entry / "index", kMostWord));
      for_each_answer(entry,
                      [&](const Pointer &answer) { answers.msr_reads.add(index, number(answer, kMostMsr)); });
    });
    for_each_entry(root / "cpuid", {"leaf", "subleaf", "answers"}, [&](const Pointer &entry) {
      const CpuidLeaf leaf{static_cast<std::uint32_t>(number(entry / "leaf", kMostWord)),
                           static_cast<std::uint32_t>(number(entry / "subleaf", kMostWord))};
      for_each_answer(entry, [&](const Pointer &answer) { answers.cpuid.add(leaf, cpuid_answer(answer)); });
    });
    for_each_entry(root / "mappings", {"physical", "length", "answers"}, [&](const Pointer &entry) {
      const MappedRange range{number(entry / "physical", kMostMsr),
                              static_cast<std::uint32_t>(number(entry / "length", kMostLength))};
      for_each_answer(
          entry, [&](const Pointer &answer) { answers.mappings.add(range, byte_changes(answer, range)); });
    });
    for_each_entry(root / "smi_answers", {"port", "size", "answers"}, [&](const Pointer &entry) {
      const RecordedPort write{static_cast<std::uint16_t>(number(entry / "port", kMostPort)),
                               port_size(entry)};
      for_each_answer(entry,
                      [&](const Pointer &answer) { answers.smi_answers.add(write, smi_answer(answer)); });
    });
    return answers;
  }

 private:
  std::vector<MappingChanges> smi_answer(const Pointer &answer) const {
    if (!at(answer).is_array()) fail(answer, "an SMI's answer is a list of the mappings it changed");
    std::vector<MappingChanges> mappings;
    for (std::size_t index = 0; index < at(answer).size(); ++index) {
      const Pointer mapping = answer / index;
      expect_object(mapping, mapping.to_string());
      expect_keys(mapping, {"physical", "length", "changes"}, mapping.to_string());
      const MappedRange range{
          number(member(mapping, "physical", mapping.to_string()), kMostMsr),
          static_cast<std::uint32_t>(number(member(mapping, "length", mapping.to_string()), kMostLength))};
      mappings.push_back({range, byte_changes(member(mapping, "changes", mapping.to_string()), range)});
    }
    return mappings;
  }

  template <typename Each>
  void for_each_entry(const Pointer &list, std::initializer_list<const char *> keys, Each each) const {
    if (!document_value().contains(list)) return;
    if (!at(list).is_array()) fail(list, list.to_string() + " is not a list");
    for (std::size_t index = 0; index < at(list).size(); ++index) {
      const Pointer entry = list / index;
      expect_object(entry, entry.to_string());
      expect_keys(entry, keys, entry.to_string());
      for (const char *key : keys) member(entry, key, entry.to_string());
      each(entry);
    }
  }

  template <typename Each>
  void for_each_answer(const Pointer &entry, Each each) const {
    const Pointer answers = entry / "answers";
    if (!at(answers).is_array() || at(answers).empty())
      fail(answers, "the answers are not a list of one or more");
    for (std::size_t index = 0; index < at(answers).size(); ++index) each(answers / index);
  }

  const nlohmann::json &document_value() const { return at(Pointer()); }

  // A number, or "0x" and hex digits in a string, up to `most`.
  std::uint64_t number(const Pointer &where, std::uint64_t most) const {
    const nlohmann::json &value = at(where);
    std::optional<std::uint64_t> parsed;
    if (value.is_number_unsigned()) parsed = value.get<std::uint64_t>();
    if (value.is_string()) parsed = hex_number(value.get<std::string>());
    if (!parsed || *parsed > most) fail(where, where.to_string() + " is not a number from 0 to " + hex(most));
    return *parsed;
  }

  static std::optional<std::uint64_t> hex_number(const std::string &text) {
    constexpr std::size_t kMostDigits = 16;
    if (!text.starts_with("0x") || text.size() < 3 || text.size() > 2 + kMostDigits) return std::nullopt;
    std::uint64_t value = 0;
    for (char digit : text.substr(2)) {
      const int nibble = digit >= '0' && digit <= '9'   ? digit - '0'
                         : digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                         : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                        : -1;
      if (nibble < 0) return std::nullopt;
      value = value << 4 | static_cast<std::uint64_t>(nibble);
    }
    return value;
  }

  std::uint8_t port_size(const Pointer &entry) const {
    const std::uint64_t size = number(entry / "size", kMostWord);
    if (size != 1 && size != 2 && size != 4) fail(entry / "size", "an access is 1, 2 or 4 bytes wide");
    return static_cast<std::uint8_t>(size);
  }

  CpuidResult cpuid_answer(const Pointer &answer) const {
    constexpr std::size_t kRegisters = 4;
    if (!at(answer).is_array() || at(answer).size() != kRegisters)
      fail(answer, "a CPUID answer is its four registers EAX EBX ECX EDX");
    return {static_cast<std::uint32_t>(number(answer / 0, kMostWord)),
            static_cast<std::uint32_t>(number(answer / 1, kMostWord)),
            static_cast<std::uint32_t>(number(answer / 2, kMostWord)),
            static_cast<std::uint32_t>(number(answer / 3, kMostWord))};
  }

  ByteChanges byte_changes(const Pointer &answer, const MappedRange &range) const {
    if (!at(answer).is_array()) fail(answer, "a mapping's answer is a list of [offset, bytes]");
    ByteChanges changes;
    for (std::size_t index = 0; index < at(answer).size(); ++index) {
      const Pointer change = answer / index;
      const bool fill = at(change).is_array() && at(change).size() == 3;
      if (!at(change).is_array() || (at(change).size() != 2 && !fill))
        fail(change, "a change is [offset, bytes] or [offset, byte, count]");
      const std::uint64_t offset = number(change / 0, range.length);
      std::optional<std::vector<std::uint8_t>> bytes = parse_hex(string_at(change / 1, "the bytes"));
      if (!bytes || bytes->empty() || (fill && bytes->size() != 1))
        fail(change / 1, fill ? "the byte is two hex digits" : "the bytes are hex digits, two a byte");
      const std::uint64_t count = fill ? number(change / 2, range.length - offset) : bytes->size();
      if (count == 0 || count > range.length - offset)
        fail(change, "the bytes run past the mapping's " + std::to_string(range.length) + " bytes");
      if (fill) bytes->assign(count, bytes->front());
      changes.push_back({static_cast<std::uint32_t>(offset), std::move(*bytes)});
    }
    return changes;
  }
};

}  // namespace

std::string replayed_answers_text(const ReplayedAnswers &answers) {
  ordered_json document;
  document["port_reads"] = sequences_json(
      answers.port_reads,
      [](const RecordedPort &access) {
        return ordered_json{{"port", hex(access.port)}, {"size", access.size}};
      },
      [](std::uint32_t value) { return hex(value); });
  document["msr_reads"] = sequences_json(
      answers.msr_reads,
      [](std::uint32_t index) {
        return ordered_json{{"index", hex(index)}};
      },
      [](std::uint64_t value) { return hex(value); });
  document["cpuid"] = sequences_json(
      answers.cpuid,
      [](const CpuidLeaf &leaf) {
        return ordered_json{{"leaf", hex(leaf.leaf)}, {"subleaf", hex(leaf.subleaf)}};
      },
      cpuid_json);
  document["mappings"] = sequences_json(
      answers.mappings,
      [](const MappedRange &range) {
        return ordered_json{{"physical", hex(range.physical)}, {"length", range.length}};
      },
      changes_json);
  document["smi_answers"] = sequences_json(
      answers.smi_answers,
      [](const RecordedPort &write) {
        return ordered_json{{"port", hex(write.port)}, {"size", write.size}};
      },
      [](const std::vector<MappingChanges> &mappings) {
        ordered_json list = ordered_json::array();
        for (const MappingChanges &mapping : mappings)
          list.push_back({{"physical", hex(mapping.range.physical)},
                          {"length", mapping.range.length},
                          {"changes", changes_json(mapping.changes)}});
        return list;
      });
  return document.dump(1) + "\n";
}

ReplayedAnswers parse_replayed_answers(std::string_view text) {
  const LocatedJson document(text, kDepth);
  return AnswersReader(document).read();
}

}  // namespace sim
