// tavrin board: what the virtual board in a board directory is. init puts
// a shipped profile's board file into the directory, show prints what the
// board is and what it has recorded, profiles lists the shipped profiles;
// reset and power-cycle are the board's power events.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/board/board.h"
#include "sim/firmware/staged_capsule.h"
#include "sim/state/board_directory.h"
#include "sim/state/board_file.h"
#include "sim/state/board_file_keys.h"
#include "sim/state/fault_record.h"
#include "sim/state/file_io.h"
#include "sim/state/located_json.h"
#include "sim/state/staged_capsule_file.h"
#include "tools/board/board_profiles.h"
#include "tools/board/state_differences.h"
#include "tools/cli/board_directory.h"
#include "tools/commands/board_recording.h"
#include "tools/commands/command.h"
#include "tools/text/reset_text.h"

namespace tool {

namespace board_command {
namespace {

constexpr std::string_view kHelp =
    "Usage: tavrin board init --profile NAME [--board DIR]\n"
    "       tavrin board show [--json] [--board DIR]\n"
    "       tavrin board profiles [--json]\n"
    "       tavrin board reset|power-cycle [--board DIR]\n"
    "       tavrin board import RECORDING [--board DIR]\n"
    "       tavrin board replay RECORDING [--board DIR]\n"
    "What the virtual board is. A board directory may hold board.json, which\n"
    "describes the board and how it misbehaves (its keys are documented in\n"
    "board.schema.json beside the profiles); without it the board is as shipped.\n"
    "\n"
    "  init      write the profile's board.json into the board directory; a\n"
    "            board.json already there is left as it is\n"
    "  show      what the board is: its board file, what differs from the board\n"
    "            as shipped (the board file's keys, then the NVRAM and CMOS bytes\n"
    "            and the flash blocks its runs changed), its power events with\n"
    "            their causes, the capsule staged for the next boot and the\n"
    "            faults it recorded\n"
    "  profiles  the shipped profiles, each with what it describes\n"
    "  reset     a warm reset: the board's registers go back to their power-on\n"
    "            values and the firmware boots, applying the settings it keeps\n"
    "            (saved with tavrin set --save); NVRAM, CMOS and the flash stay\n"
    "  power-cycle  the power off and on again, the same for the board\n"
    "  import    make the board directory a board that answers as the recording\n"
    "            (made with the recording driver) shows: its port and MSR reads\n"
    "            in the order they were read, its CPUID leaves, the bytes of each\n"
    "            mapping and the firmware's answer to each SMI; board.json takes\n"
    "            the processor's keys from the recorded MSRs and says which\n"
    "            values came from the recording, the rest are as shipped\n"
    "  replay    run the recorded program with its arguments again, through the\n"
    "            recording driver, on a board imported from the recording (or on\n"
    "            --board DIR as it is), and report the first access that differs\n"
    "            from the recording: its number, what was recorded, what was seen\n"
    "\n"
    "A boot flashes the capsule that an update left for it (tavrin-flash update\n"
    "with a caller the firmware defers), once, as the update's flags say; show\n"
    "says whether one is staged.\n";

constexpr std::string_view kExitHelp =
    "Exit status: 0 on success, 1 when the board, the profile or the recording\n"
    "cannot be read or written, 2 for a wrong command line, 3 when a replayed\n"
    "access differs from the recording.\n";

constexpr std::string_view kSchemaKey = "$schema";

struct BoardOptions {
  bool json = false;
  std::string board;
  std::string profile;
  std::vector<std::string> operands;

  // Binds the members to the command's options and operands.
  explicit BoardOptions(CLI::App &command);
};

const BoardProfile &find_profile(const std::vector<BoardProfile> &profiles, const std::string &name) {
  for (const BoardProfile &profile : profiles) {
    if (profile.name == name) return profile;
  }
  throw UsageError("unknown profile '" + name + "' ('tavrin board profiles' lists them)");
}

// The profile's description; a profile that breaks the keys is an error naming it.
sim::BoardDescription read_profile(const BoardProfile &profile, const std::string &text) {
  try {
    return sim::parse_board_description(text);
  } catch (const sim::LineError &error) {
    throw std::runtime_error(profile.file.string() + ":" + std::to_string(error.line()) + ": " +
                             error.what());
  }
}

int init(const BoardOptions &options) {
  if (options.profile.empty()) throw UsageError("board init needs --profile NAME");
  const std::vector<BoardProfile> profiles = board_profiles();
  const BoardProfile &profile = find_profile(profiles, options.profile);
  const std::optional<std::string> text = sim::read_file_if_present(profile.file);
  if (!text) throw std::runtime_error(profile.file.string() + ": the profile is gone");
  const sim::BoardDescription description = read_profile(profile, *text);

  const std::filesystem::path directory = cli::board_directory(options.board);
  const std::filesystem::path file = directory / sim::kBoardFileName;
  if (std::filesystem::exists(std::filesystem::symlink_status(file)))
    throw std::runtime_error(file.string() + ": a board file is there already; remove it to start anew");
  // The copy names the schema where it is, not beside the profile.
  nlohmann::ordered_json board = nlohmann::ordered_json::parse(*text);
  board[kSchemaKey] = std::filesystem::absolute(board_schema_file()).string();
  std::filesystem::create_directories(directory);
  sim::replace_file(file, board.dump(2) + "\n");
  std::cout << file.string() << ": " << profile.name << ", " << description.summary << '\n';
  return kExitSuccess;
}

// The keys whose values differ from the board as shipped, with their values.
nlohmann::ordered_json differences(const sim::BoardDescription &description) {
  const sim::BoardDescription shipped;
  nlohmann::ordered_json keys = nlohmann::ordered_json::object();
  for (const sim::BoardFileKey &key : sim::board_file_keys()) {
    if (key.kind == sim::KeyKind::kText) continue;
    const nlohmann::json value = key.get(description);
    if (value != key.get(shipped)) keys[key.pointer] = value;
  }
  return keys;
}

struct BoardReport {
  std::filesystem::path directory;
  bool has_file = false;
  sim::BoardDescription description;
  StateDifferences state;
  std::vector<sim::BoardReset> resets;
  std::shared_ptr<const sim::StagedCapsule> staged;
  std::vector<sim::SeenFault> faults;
};

// "a capsule of 16781312 bytes, flags 0x00008800, flash method 2", for the
// capsule the firmware keeps for the next boot.
std::string staged_text(const sim::StagedCapsule &staged) {
  std::ostringstream text;
  text << "a capsule of " << staged.capsule.size() << " bytes, flags 0x" << std::hex << std::setw(8)
       << std::setfill('0') << staged.flags << std::dec << ", flash method " << unsigned{staged.method}
       << ", flashed at the next boot";
  return text.str();
}

void print_report(const BoardReport &report) {
  std::cout << "Board directory: " << report.directory.string() << '\n'
            << "Board file: "
            << (report.has_file ? (report.directory / sim::kBoardFileName).string() : std::string("none"))
            << '\n'
            << "Summary: " << report.description.summary << '\n'
            << "Differs from the board as shipped:";
  const nlohmann::ordered_json keys = differences(report.description);
  if (keys.empty() && report.state.empty()) std::cout << " nothing";
  std::cout << '\n';
  for (const auto &[pointer, value] : keys.items())
    std::cout << "  " << pointer << " = " << value.dump() << '\n';
  for (const std::string &line : state_difference_lines(report.state)) std::cout << "  " << line << '\n';
  std::cout << "Resets:" << (report.resets.empty() ? " none" : "") << '\n';
  for (const sim::BoardReset &reset : report.resets) std::cout << "  " << reset_record_text(reset) << '\n';
  std::cout << "Staged for the next boot: " << (report.staged ? staged_text(*report.staged) : "nothing")
            << '\n';
  std::cout << "Faults seen:" << (report.faults.empty() ? " none" : "") << '\n';
  for (const sim::SeenFault &fault : report.faults)
    std::cout << "  " << fault.source << ": " << fault.what << " (" << fault.count << "x)\n";
}

nlohmann::ordered_json report_json(const BoardReport &report) {
  nlohmann::ordered_json faults = nlohmann::ordered_json::array();
  for (const sim::SeenFault &fault : report.faults)
    faults.push_back({{"source", fault.source}, {"what", fault.what}, {"count", fault.count}});
  return {{"directory", report.directory.string()},
          {"board_file", report.has_file
                             ? nlohmann::ordered_json((report.directory / sim::kBoardFileName).string())
                             : nlohmann::ordered_json()},
          {"summary", report.description.summary},
          {"differs", differences(report.description)},
          {"state_differs", state_differences_json(report.state)},
          {"resets", resets_json(report.resets)},
          {"staged_capsule", report.staged ? nlohmann::ordered_json{{"bytes", report.staged->capsule.size()},
                                                                    {"flags", report.staged->flags},
                                                                    {"method", report.staged->method}}
                                           : nlohmann::ordered_json()},
          {"faults", faults}};
}

int show(const BoardOptions &options) {
  BoardReport report;
  report.directory = cli::board_directory(options.board);
  report.has_file = std::filesystem::exists(report.directory / sim::kBoardFileName);
  report.description = sim::read_board_description(report.directory);
  report.state = state_differences(report.directory, report.description.scenario);
  report.resets = sim::board().resets();
  // As the directory keeps it: the power-on of a board that was off
  // flashes it in this command, which only reads and keeps nothing.
  report.staged = sim::read_staged_capsule(report.directory);
  report.faults = sim::read_fault_record(report.directory);
  if (options.json) {
    std::cout << report_json(report).dump(2) << '\n';
  } else {
    print_report(report);
  }
  return kExitSuccess;
}

int profiles(const BoardOptions &options) {
  const std::vector<BoardProfile> found = board_profiles();
  std::size_t width = 0;
  for (const BoardProfile &profile : found) width = std::max(width, profile.name.size());
  nlohmann::ordered_json listed = nlohmann::ordered_json::array();
  for (const BoardProfile &profile : found) {
    const std::optional<std::string> text = sim::read_file_if_present(profile.file);
    const std::string summary = text ? read_profile(profile, *text).summary : "(gone)";
    if (options.json) {
      listed.push_back({{"name", profile.name}, {"summary", summary}, {"file", profile.file.string()}});
    } else {
      std::cout << profile.name << std::string(width - profile.name.size() + 2, ' ') << summary << '\n';
    }
  }
  if (options.json) std::cout << listed.dump(2) << '\n';
  return kExitSuccess;
}

// The board powered through the event: what a program applied is gone, what
// the firmware keeps is applied again.
int power_event(const BoardOptions &options, sim::ResetCause cause) {
  const std::filesystem::path directory = cli::board_directory(options.board);
  sim::Board &board = sim::load_described_board(directory);
  const bool staged = board.firmware().staged_capsule() != nullptr;
  board.reset(cause);
  sim::save_described_board(directory);
  std::cout << reset_text(board.resets().back()) << ": the firmware booted"
            << (staged ? ", flashing the capsule staged for it" : "") << '\n';
  return kExitSuccess;
}

// import and replay take the recording.
int recorded_board(const BoardOptions &options) {
  const std::string &what = options.operands.front();
  if (options.operands.size() != 2) throw UsageError("board " + what + " needs the RECORDING");
  if (options.json || !options.profile.empty()) throw UsageError("board " + what + " takes only --board");
  if (what == "import") return import_board(options.operands[1], options.board);
  return replay_board(options.operands[1], options.board);
}

int run(const BoardOptions &options) {
  if (options.operands.empty())
    throw UsageError("board needs init, show, profiles, reset, power-cycle, import or replay");
  if (options.operands.front() == "import" || options.operands.front() == "replay")
    return recorded_board(options);
  if (options.operands.size() > 1) throw UsageError("unexpected argument '" + options.operands[1] + "'");
  const std::string &what = options.operands.front();
  if (options.json && what != "show" && what != "profiles")
    throw UsageError("board " + what + " prints no JSON");
  if (what != "init" && !options.profile.empty()) throw UsageError("only board init takes --profile");
  if (what == "init") return init(options);
  if (what == "show") return show(options);
  if (what == "profiles") return profiles(options);
  if (what == "reset") return power_event(options, sim::ResetCause::kWarmReset);
  if (what == "power-cycle") return power_event(options, sim::ResetCause::kPowerCycle);
  throw UsageError("unknown board command '" + what + "'");
}

BoardOptions::BoardOptions(CLI::App &command) {
  command.add_option("--profile", profile, "the shipped profile to start from (see 'tavrin board profiles')")
      ->type_name("NAME");
  command.add_flag(kJsonOption, json,
                   "show: print one JSON object; profiles: one JSON array of {name, summary, file}");
  cli::add_board_option(command, board);
  command.add_option(kOperands, operands, "init, show, profiles, reset, power-cycle, import or replay");
}

}  // namespace
}  // namespace board_command

extern const Command kBoardCommand{
    {"board",
     "what the virtual board is: init from a profile, show, profiles; reset, power-cycle; import, replay",
     board_command::kHelp, board_command::kExitHelp},
    define_command<board_command::BoardOptions, board_command::run>};

}  // namespace tool
