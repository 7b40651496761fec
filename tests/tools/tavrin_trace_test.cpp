// tavrin --trace: what a command did on the board, decoded one event a
// line to standard error or a file, held against the expected trace of a
// short command; and --trace-json, the same events as JSON lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using tool_test::lines;
using tool_test::run_tavrin;
using tool_test::with_item_library;

// Compares the trace of one short command with a stored file, which three of the tests share as
// their reference. The text trace must match it byte for byte, the JSON trace line by line, and
// the trace on standard output must stand in front of the command's own line. The path starts from
// the source directory set at build time, so the tests do not depend on where they are run. The
// last two tests cover a trace file that cannot be opened and an option with an empty file name.
const std::filesystem::path kExpectedTrace =
    std::filesystem::path(TAVRIN_SOURCE_DIR) / "tests/tools/get_fast_boot.trace";

using tool_test::contents;

TEST(TavrinTrace, AShortCommandsTraceIsTheExpectedOne) {
  const auto traced = run_tavrin(with_item_library({"get", "Fast Boot", "--trace"}));
  ASSERT_EQ(traced.exit_status, 0) << traced.err;
  const std::string expected = contents(kExpectedTrace);
  // On a mismatch the actual trace is kept in the temporary directory, so it can be compared with
  // the reference or, after an intended change, replace it.
  if (traced.err != expected)
    std::ofstream(std::filesystem::path(testing::TempDir()) / "get_fast_boot.trace") << traced.err;
  // EXPECT_TRUE keeps the failure short; EXPECT_EQ would print both traces in full.
  EXPECT_TRUE(traced.err == expected)
      << "the trace differs from " << kExpectedTrace << "; it is in " << testing::TempDir();
  // The command's own output is as without the trace.
  EXPECT_EQ(traced.out, run_tavrin(with_item_library({"get", "Fast Boot"})).out);
}

TEST(TavrinTrace, JsonLinesCarryTheSameEventsAndAFileTakesThem) {
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const std::filesystem::path file =
      std::filesystem::path(testing::TempDir()) / ("trace." + std::to_string(getpid()));
  const auto run = run_tavrin(with_item_library({"get", "Fast Boot", "--trace-json=" + file.string()}));
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> json = lines(contents(file));
  const std::vector<std::string> text = lines(contents(kExpectedTrace));
  ASSERT_EQ(json.size(), text.size());
  for (std::size_t index = 0; index < json.size(); ++index) {
    const nlohmann::json event = nlohmann::json::parse(json[index]);
    const std::string device = event["device"];
    // A text line begins with the device and ends with the event's text; what stands between them
    // is not compared here.
    EXPECT_TRUE(text[index].starts_with(device + " ")) << text[index] << " / " << json[index];
    EXPECT_TRUE(text[index].ends_with(" " + event["text"].get<std::string>()))
        << text[index] << " / " << json[index];
  }
  std::filesystem::remove(file);
}

TEST(TavrinTrace, TheFileDashIsStandardOutputWrittenEitherWay) {
  const std::string expected = contents(kExpectedTrace);
  const std::string item = run_tavrin(with_item_library({"get", "Fast Boot"})).out;
  for (const std::vector<std::string> &trace : {std::vector<std::string>{"--trace=-"}, {"--trace", "-"}}) {
    // A file left by an earlier run would make the check for "-" below fail without cause.
    std::filesystem::remove("-");
    std::vector<std::string> arguments{"get", "Fast Boot"};
    arguments.insert(arguments.end(), trace.begin(), trace.end());
    const auto run = run_tavrin(with_item_library(arguments));
    ASSERT_EQ(run.exit_status, 0) << trace.back() << ": " << run.err;
    EXPECT_EQ(run.err, "");
    // The trace comes first and the command's result after it, with nothing between them.
    EXPECT_TRUE(run.out == expected + item) << trace.back() << ":\n" << run.out;
    EXPECT_FALSE(std::filesystem::exists("-")) << trace.back() << " wrote a file named -";
  }
}

// A file that cannot be opened is a failure with exit status 1, not a usage error, and the command
// must not print its result as if all had gone well.
TEST(TavrinTrace, ATraceFileThatCannotBeWrittenFailsTheCommandByName) {
  const auto run = run_tavrin(with_item_library({"get", "Fast Boot", "--trace=/nonexistent/trace"}));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.err.starts_with("tavrin get: /nonexistent/trace: ")) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(TavrinTrace, AWrongTraceOptionIsAUsageError) {
  // An empty name after "=" is refused and does not fall back to standard error, as a bare --trace
  // at the end does.
  const auto run = run_tavrin(with_item_library({"get", "Fast Boot", "--trace="}));
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.err.find("option '--trace' needs a file after '='"), std::string::npos) << run.err;
}

}  // namespace
