// A fuzz target's seed corpus, written as the fields the target reads
// (input_reader.h), by the seed writers of the build.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A seed as the fields a target reads.
class Seed {
 public:
  Seed &u8(std::uint8_t value) { return put(value, 1); }
  Seed &u16(std::uint16_t value) { return put(value, 2); }
  Seed &u32(std::uint32_t value) { return put(value, 4); }
  Seed &run(std::span<const std::uint8_t> bytes) {
    u16(static_cast<std::uint16_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Seed &run(std::string_view text) {
    return run(std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
  }
  Seed &text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  const std::vector<std::uint8_t> &bytes() const { return bytes_; }

 private:
  Seed &put(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

class Corpus {
 public:
  Corpus(const std::filesystem::path &root, std::string_view target) : folder_(root / target) {
    std::filesystem::create_directories(folder_);
  }
  void add(std::string_view name, const Seed &seed) const { add(name, seed.bytes()); }
  void add(std::string_view name, std::span<const std::uint8_t> bytes) const {
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path folder_;
};

// The seed writer's main: writes DIRECTORY/TARGET/NAME for every target
// and seed, and DIRECTORY/TARGET.dict for a target with a dictionary,
// DIRECTORY its one argument.
struct TargetSeeds {
  std::string_view target;
  void (*write)(const Corpus &corpus);
  // Writes the target's dictionary into DIRECTORY, for a target that has one.
  void (*write_dictionary)(const std::filesystem::path &directory) = nullptr;
};

// A word as a libFuzzer dictionary quotes it: a quote and a backslash
// escaped, and a byte that is not printable as \xHH.
inline std::string dictionary_entry(std::string_view word) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string entry = "\"";
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      entry += {'\\', c};
    } else if (byte < ' ' || byte > '~') {
      entry += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    } else {
      entry += c;
    }
  }
  return entry + "\"";
}

// Writes DIRECTORY/TARGET.dict, a libFuzzer dictionary of the words.
template <typename Words>
void write_dictionary(const std::filesystem::path &directory, std::string_view target, const Words &words) {
  std::ofstream out(directory / (std::string(target) + ".dict"));
  for (const auto &word : words) out << dictionary_entry(word) << '\n';
}

inline int write_seed_corpora(int argc, char **argv, std::initializer_list<TargetSeeds> targets) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " DIRECTORY\n";
    return 2;
  }
  for (const TargetSeeds &seeds : targets) {
    seeds.write(Corpus(argv[1], seeds.target));
    if (seeds.write_dictionary != nullptr) seeds.write_dictionary(argv[1]);
  }
  return 0;
}

}  // namespace fuzz
