#include "tools/board/recorded_processor.h"

#include <cstdint>

namespace tool {
namespace {

enum class Field { kNumber, kFlag, kAllOnes, kBytes };

// A key and where its value lies in a register: `width` bits from `low`,
// read as a number, a flag, whether they are all set, or as that many
// bytes, one a core.
struct RegisterField {
  const char *key;
  std::uint32_t msr;
  int low;
  int width;
  Field field;
};

constexpr RegisterField kFields[] = {
    {"max_non_turbo_ratio", 0xCE, 8, 8, Field::kNumber},
    {"turbo_ratio_limits_programmable", 0xCE, 28, 1, Field::kFlag},
    {"flex_ratio", 0x194, 8, 8, Field::kNumber},
    {"fully_unlocked", 0x194, 17, 3, Field::kAllOnes},
    {"turbo_disabled", 0x1A0, 38, 1, Field::kFlag},
    {"performance_turbo_ratios", 0x1AD, 0, 8, Field::kBytes},
    {"efficient_turbo_ratios", 0x650, 0, 8, Field::kBytes},
    {"max_ring_ratio", 0x620, 0, 7, Field::kNumber},
    {"min_ring_ratio", 0x620, 8, 7, Field::kNumber},
};

nlohmann::ordered_json field_value(const RegisterField &field, std::uint64_t value) {
  const std::uint64_t mask = (std::uint64_t{1} << field.width) - 1;
  const std::uint64_t bits = value >> field.low & mask;
  switch (field.field) {
    case Field::kNumber:
      return bits;
    case Field::kFlag:
      return bits != 0;
    case Field::kAllOnes:
      return bits == mask;
    case Field::kBytes: {
      nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
      for (int byte = 0; byte < field.width; ++byte) bytes.push_back(value >> (8 * byte) & 0xFF);
      return bytes;
    }
  }
  return nullptr;
}

}  // namespace

nlohmann::ordered_json recorded_processor_keys(const sim::ReplayedAnswers &answers) {
  nlohmann::ordered_json keys = nlohmann::ordered_json::object();
  const auto &reads = answers.msr_reads.recorded();
  for (const RegisterField &field : kFields) {
    const auto read = reads.find(field.msr);
    if (read != reads.end()) keys[field.key] = field_value(field, read->second.front());
  }
  return keys;
}

}  // namespace tool
