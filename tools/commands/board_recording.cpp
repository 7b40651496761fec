#include "tools/commands/board_recording.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "recorder/recording_reader.h"
#include "sim/state/board_file.h"
#include "sim/state/file_io.h"
#include "sim/state/replayed_answers_file.h"
#include "tools/board/board_profiles.h"
#include "tools/board/recorded_processor.h"
#include "tools/board/recording_import.h"
#include "tools/board/recording_replay.h"
#include "tools/cli/board_directory.h"
#include "tools/cli/private_directory.h"
#include "tools/commands/command.h"

namespace tool::board_command {
namespace {

namespace fs = std::filesystem;

recorder::Recording read_named(const fs::path &file) {
  try {
    return recorder::read_recording(file);
  } catch (const recorder::RecordingError &error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
}

constexpr std::string_view kAnswersFileName = "recorded_answers.json";

// The board directory made from the recording: its board file, marked as
// recorded, with the processor's keys its MSR reads show and naming the
// answers file beside it; every other value as shipped. A directory that
// holds a board file already is refused, as tavrin board init refuses it.
// Returns the board file's word on which values came from the recording.
std::string write_imported_board(const ImportedBoard &board, const std::filesystem::path &directory,
                                 const std::string &summary) {
  const std::filesystem::path file = directory / sim::kBoardFileName;
  if (std::filesystem::exists(std::filesystem::symlink_status(file)))
    throw std::runtime_error(file.string() + ": a board file is there already; remove it to start anew");
  nlohmann::ordered_json board_file = {{"$schema", std::filesystem::absolute(board_schema_file()).string()},
                                       {"summary", summary}};
  std::string values = board.values;
  const nlohmann::ordered_json processor = recorded_processor_keys(board.answers);
  if (!processor.empty()) {
    board_file["processor"] = processor;
    values += "; /processor keys from the first reads of their MSRs";
  }
  board_file["recorded"] = {{"answers", std::string(kAnswersFileName)}, {"values", values}};
  std::filesystem::create_directories(directory);
  sim::replace_file(directory / kAnswersFileName, sim::replayed_answers_text(board.answers));
  sim::replace_file(file, board_file.dump(2) + "\n");
  return values;
}

std::string summary_of(const fs::path &recording) { return "recorded in " + recording.filename().string(); }

// A directory of the replay's own, removed with everything in it when the
// replay ends.
class ScratchDirectory {
 public:
  ScratchDirectory() { path_ = cli::make_private_directory("tavrin-replay"); }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory &) = delete;
  ScratchDirectory &operator=(const ScratchDirectory &) = delete;
  const fs::path &path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

int import_board(const std::string &recording, const std::string &board_option) {
  const fs::path directory = cli::board_directory(board_option);
  const ImportedBoard board =
      import_recording(read_named(recording), fs::path(recording).filename().string());
  write_imported_board(board, directory, summary_of(recording));
  std::cout << (directory / sim::kBoardFileName).string() << ": " << board.values << '\n';
  return kExitSuccess;
}

int replay_board(const std::string &recording, const std::string &board_option) {
  const recorder::Recording expected = read_named(recording);
  if (expected.records.empty() || expected.records.front().kind != recorder::RecordKind::kProgram)
    throw std::runtime_error(recording + ": record 0: not the recorded program's arguments");
  const ScratchDirectory scratch;
  fs::path board = board_option;
  if (board.empty()) {
    board = scratch.path() / "board";
    write_imported_board(import_recording(expected, fs::path(recording).filename().string()), board,
                         summary_of(recording));
  }
  const fs::path replayed = scratch.path() / "replay.rec";
  const int status = run_recorded(recorder::program_arguments(expected.records.front()), board, replayed);
  if (!fs::exists(replayed))
    throw std::runtime_error(recording + ": the program, run again, made no driver call (exit status " +
                             std::to_string(status) + ")");
  const std::optional<AccessDifference> difference = first_difference(expected, read_named(replayed));
  if (!difference) {
    std::cout << recording << ": " << expected.records.size() << " accesses replayed as recorded\n";
    return kExitSuccess;
  }
  std::cout << recording << ": access " << difference->index << " differs\n"
            << "  recorded: " << difference->expected << '\n'
            << "  seen:     " << difference->seen << '\n';
  return kExitAccessDiffers;
}

}  // namespace tool::board_command
