// The time a tool's command takes as a user runs it, a process started and
// waited for, on a board directory that keeps the board's running state
// (the board is on: the command reads its registers and clock, and writes
// them back when it changed them), against the same command on the same
// directory without it (the board is off: the command powers it on, and,
// changing nothing, writes nothing). One setup command leaves the board on;
// the baseline's directory is a copy without the running state, which is
// removed again before each of its runs should a command have written one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/commit_kills/commit_kills.h"

#ifdef FLASH_TOOL
#include "sim/board/board.h"
#include "sim/cpu/processor.h"
#include "sim/state/board_directory.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char *kRunningStateFile = "running.json";
#ifdef FLASH_TOOL
// The ring's maximum and minimum ratio, 45 and 8, as a program applied them.
constexpr std::uint64_t kAppliedRingRatios = 0x082D;
#endif

using Arguments = std::vector<std::string>;

// Runs the tool with the arguments, its output thrown away; its exit status.
int run_tool(const std::string &tool, const Arguments &arguments) {
  Arguments command{tool};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return commit_kills::run(command);
}

// Runs the tool's setup command on the board directory; "@NAME" in the
// arguments names a file NAME in the folder.
void set_up(const std::string &tool, const fs::path &folder, const fs::path &board, Arguments arguments) {
  for (std::string &argument : arguments) {
    if (argument.starts_with('@')) argument = (folder / argument.substr(1)).string();
  }
  arguments.insert(arguments.end(), {"--board", board.string()});
  if (run_tool(tool, arguments) != 0) throw std::runtime_error(tool + ": a setup command failed");
}

// The two board directories of a tool, in a folder of their own removed
// with them: the one the setup left on, and its copy without the running
// state.
class Boards {
 public:
  using Setup = std::function<void(const fs::path &folder, const fs::path &board)>;

  Boards(std::string tool, const std::string &name, const Setup &setup)
      : tool_(std::move(tool)),
        folder_(fs::temp_directory_path() / ("command-bench-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    setup(folder_, on());
    if (!fs::exists(on() / kRunningStateFile)) throw std::runtime_error("the setup left the board off");
    fs::copy(on(), off(), fs::copy_options::recursive);
    fs::remove(off() / kRunningStateFile);
  }
  ~Boards() { fs::remove_all(folder_); }
  Boards(const Boards &) = delete;
  Boards &operator=(const Boards &) = delete;

  const std::string &tool() const { return tool_; }
  fs::path on() const { return folder_ / "on"; }
  fs::path off() const { return folder_ / "off"; }

 private:
  std::string tool_;
  fs::path folder_;
};

void run_command(benchmark::State &state, const Boards &boards, const Arguments &command, bool running_kept) {
  Arguments arguments = command;
  arguments.insert(arguments.end(), {"--board", (running_kept ? boards.on() : boards.off()).string()});
  for (auto _ : state) {
    if (!running_kept) {
      state.PauseTiming();
      fs::remove(boards.off() / kRunningStateFile);
      state.ResumeTiming();
    }
    if (run_tool(boards.tool(), arguments) != 0) {
      state.SkipWithError("the command failed");
      return;
    }
  }
}

// The bytes of the files in the directory, kept as counters: "bytes" in
// all, and each file's own.
void directory_bytes(benchmark::State &state, const fs::path &directory) {
  std::uintmax_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(directory)) total += entry.file_size();
  }
  state.counters["bytes"] = static_cast<double>(total);
  // An empty file (the lock) has no counter: its aggregates would divide by 0.
  for (const fs::directory_entry &entry : fs::directory_iterator(directory)) {
    if (entry.file_size() != 0)
      state.counters[entry.path().filename().string()] = static_cast<double>(entry.file_size());
  }
}

// Registers a command's pair: "NAME" with the running state kept, and
// "NAMEWithoutRunningState", its baseline.
void register_pair(const std::string &name, const Boards &boards, const Arguments &command) {
  benchmark::RegisterBenchmark(
      name.c_str(),
      [&boards, command](benchmark::State &state) { run_command(state, boards, command, true); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark(
      (name + "WithoutRunningState").c_str(),
      [&boards, command](benchmark::State &state) { run_command(state, boards, command, false); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
#ifdef ITEM_TOOL
  // A ratio applied, as a user leaves the board: the running state holds it.
  const Boards items(ITEM_TOOL, "tavrin", [](const fs::path &folder, const fs::path &board) {
    set_up(ITEM_TOOL, folder, board, {"set-ratio", "P2", "50", "--apply"});
  });
  register_pair("TavrinGet", items, {"get", "Fast Boot"});
  register_pair("TavrinSensors", items, {"sensors"});
  benchmark::RegisterBenchmark("BoardDirectoryBytes",
                               [&items](benchmark::State &state) { directory_bytes(state, items.on()); });
#endif
#ifdef FLASH_TOOL
  // An update flashed, on a board that a program left on with a register
  // it applied (tavrin-flash applies none): the directory holds the flash
  // image and the running state.
  const Boards flash(FLASH_TOOL, "tavrin-flash", [](const fs::path &folder, const fs::path &board) {
    set_up(FLASH_TOOL, folder, board, {"make-image", "@rom"});
    set_up(FLASH_TOOL, folder, board, {"make-capsule", "@rom", "@capsule"});
    set_up(FLASH_TOOL, folder, board, {"update", "@capsule"});
    sim::load_board(board);
    sim::board().msrs().write(sim::kRingRatioLimitMsr, kAppliedRingRatios);
    sim::save_board(board);
  });
  register_pair("FlashInfo", flash, {"info"});
  benchmark::RegisterBenchmark("FlashBoardDirectoryBytes",
                               [&flash](benchmark::State &state) { directory_bytes(state, flash.on()); });
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
