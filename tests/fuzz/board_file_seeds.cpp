// Writes the seed corpus and the dictionary of the board file's fuzz
// target, from the reader's own table of keys, so that a key added to the
// table joins both:
//   board_file_seeds DIRECTORY
// makes DIRECTORY/board_file_fuzz/NAME for every seed and
// DIRECTORY/board_file_fuzz.dict.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "sim/base/hex.h"
#include "sim/state/board_file_keys.h"
#include "tests/fuzz/seed_corpus.h"

namespace {

using nlohmann::json;

constexpr std::string_view kTarget = "board_file_fuzz";
constexpr std::string_view kSeparator{"\0", 1};
constexpr std::string_view kFaultRecord =
    R"({"faults": [{"source": "board", "what": "a mapping of 0 bytes", "count": 2},
            {"source": "firmware", "what": "the variable is not there", "count": 1}]})";
// The words of the fault record and of JSON that the keys' table does not hold.
constexpr const char *kRecordWords[] = {"\"faults\"",   "\"source\"",  "\"what\"", "\"count\"", "\"board\"",
                                        "\"firmware\"", "\"$schema\"", "true",     "false",     "null",
                                        "\"0x",         "{",           "}",        "[",         "]"};

// Every key at its value on the board as shipped; a choice that names none
// of its values is left out.
json every_key_as_shipped() {
  const sim::BoardDescription shipped;
  json file = json::object();
  for (const sim::BoardFileKey &key : sim::board_file_keys()) {
    json value = key.get(shipped);
    if (key.kind == sim::KeyKind::kChoice && value.is_null()) continue;
    file[json::json_pointer(key.pointer)] = std::move(value);
  }
  return file;
}

void write_seeds(const fuzz::Corpus &corpus) {
  const std::string every_key = every_key_as_shipped().dump(2);
  corpus.add("every-key-as-shipped", fuzz::Seed().text(every_key));
  corpus.add("every-key-with-a-fault-record",
             fuzz::Seed().text(every_key).text(kSeparator).text(kFaultRecord));
  corpus.add("empty-with-an-empty-record",
             fuzz::Seed().text("{}").text(kSeparator).text(R"({"faults": []})"));
  for (const auto &entry :
       std::filesystem::directory_iterator(std::filesystem::path(TAVRIN_SOURCE_DIR) / "boards")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    corpus.add("profile-" + entry.path().filename().string(), fuzz::Seed().text(text.str()));
  }
}

// The values either side of each bound, as a number and as hex text.
void add_bounds(std::set<std::string> &words, const sim::BoardFileKey &key) {
  for (std::int64_t bound : {key.minimum, key.maximum}) {
    for (std::int64_t step : {-1, 0, 1}) {
      std::int64_t value = 0;
      if (__builtin_add_overflow(bound, step, &value)) continue;
      words.insert(std::to_string(value));
      if (value >= 0) words.insert(json(sim::hex(static_cast<std::uint64_t>(value), 1)).dump());
    }
  }
  if (key.multiple_of != 1) words.insert(std::to_string(key.multiple_of));
}

void write_dictionary(const std::filesystem::path &directory) {
  std::set<std::string> words(std::begin(kRecordWords), std::end(kRecordWords));
  for (const sim::BoardFileKey &key : sim::board_file_keys()) {
    std::string rest = key.pointer;
    for (std::size_t slash = rest.rfind('/'); !rest.empty(); slash = rest.rfind('/')) {
      words.insert(json(rest.substr(slash + 1)).dump());
      rest.resize(slash);
    }
    for (const std::string &choice : key.choices) words.insert(json(choice).dump());
    if (key.kind == sim::KeyKind::kInteger || key.kind == sim::KeyKind::kOptionalInteger ||
        key.kind == sim::KeyKind::kIntegerList)
      add_bounds(words, key);
  }
  fuzz::write_dictionary(directory, kTarget, words);
}

}  // namespace

int main(int argc, char **argv) {
  return fuzz::write_seed_corpora(argc, argv, {{kTarget, write_seeds, write_dictionary}});
}
