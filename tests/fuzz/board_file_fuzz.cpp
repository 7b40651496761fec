// The board directory's board file and fault record with any texts, loaded
// as every command loads a board: a file the loader refuses is refused as
// "PATH:LINE: what is wrong", and a board the loader takes starts, boots and
// is saved back without a fault from inside the board.
//
// A board file may also name a file of recorded answers, which the input
// does not write: the load refuses it as "PATH: what is wrong".
//
// Input: the board file's text, then a zero byte and the fault record's
// text (no zero byte: no fault record).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "sim/state/board_directory.h"
#include "sim/state/board_file.h"
#include "sim/state/fault_record.h"
#include "sim/state/located_json.h"
#include "tests/fuzz/scratch_directory.h"

namespace {

// The directory of one input: its board file and fault record, nothing else.
class InputDirectory {
 public:
  InputDirectory() : path_(fuzz::scratch_path("board-file-fuzz")) {
    std::filesystem::create_directories(path_);
  }
  ~InputDirectory() { std::filesystem::remove_all(path_); }
  InputDirectory(const InputDirectory &) = delete;
  InputDirectory &operator=(const InputDirectory &) = delete;

  const std::filesystem::path &path() const { return path_; }

  // Only the files given, so that the last input's saved state is gone.
  void hold(std::string_view board_file, const std::string_view *fault_record) {
    for (const auto &entry : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(entry);
    write(sim::kBoardFileName, board_file);
    if (fault_record != nullptr) write(sim::kFaultRecordFileName, *fault_record);
  }

 private:
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(path_ / name, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  std::filesystem::path path_;
};

InputDirectory &input_directory() {
  static InputDirectory directory;
  return directory;
}

// "PATH:LINE: " for the board file or the fault record and a line from 1.
bool names_file_and_line(const std::string &message, const std::filesystem::path &directory) {
  for (std::string_view name : {sim::kBoardFileName, sim::kFaultRecordFileName}) {
    const std::string path = (directory / name).string() + ":";
    if (!message.starts_with(path)) continue;
    const std::string_view rest = std::string_view(message).substr(path.size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    return digits != 0 && digits != std::string_view::npos && rest[0] != '0' &&
           rest.substr(digits).starts_with(": ");
  }
  return false;
}

// "PATH: " for the recorded answers file that the board file names, which
// the input does not write.
bool names_answers_file(const std::string &message, const std::filesystem::path &directory,
                        std::string_view board_file) {
  try {
    const std::string &name = sim::parse_board_description(board_file).recorded.answers;
    return !name.empty() && message.starts_with((directory / name).string() + ": ");
  } catch (const sim::LineError &) {
    return false;
  }
}

[[noreturn]] void fault(const char *what, const std::string &message) {
  std::fprintf(stderr, "%s: %s\n", what, message.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const std::size_t separator = input.find('\0');
  const std::string_view board_file = input.substr(0, separator);
  const std::string_view fault_record =
      separator == std::string_view::npos ? std::string_view() : input.substr(separator + 1);
  InputDirectory &directory = input_directory();
  directory.hold(board_file, separator == std::string_view::npos ? nullptr : &fault_record);
  try {
    sim::load_described_board(directory.path());
  } catch (const sim::BoardStateError &error) {
    if (!names_file_and_line(error.what(), directory.path()) &&
        !names_answers_file(error.what(), directory.path(), board_file))
      fault("a refused file without its path and line", error.what());
    return 0;
  } catch (const std::exception &error) {
    fault("a board file the loader took stopped the board", error.what());
  }
  try {
    sim::save_described_board(directory.path());
  } catch (const std::exception &error) {
    fault("a board the loader took could not be saved", error.what());
  }
  return 0;
}
