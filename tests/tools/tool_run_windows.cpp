#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tool_run.h"
#include "tools/cli/shell_word.h"

namespace tool_test {

namespace {

constexpr int kNotExited = -1;
constexpr std::wstring_view kBoardDirectoryAssignment = L"TAVRIN_BOARD_DIR=";

std::wstring wide(std::string_view text) {
  std::wstring converted(static_cast<std::size_t>(text.size()), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         converted.data(), static_cast<int>(converted.size()));
  converted.resize(static_cast<std::size_t>(length));
  return converted;
}

// This process's environment block with the board directory set to `board`.
std::wstring environment_with_board(const std::filesystem::path &board) {
  std::wstring block;
  wchar_t *strings = GetEnvironmentStringsW();
  for (const wchar_t *variable = strings; *variable != L'\0'; variable += wcslen(variable) + 1) {
    if (!std::wstring_view(variable).starts_with(kBoardDirectoryAssignment))
      block.append(variable).push_back(L'\0');
  }
  FreeEnvironmentStringsW(strings);
  block.append(kBoardDirectoryAssignment).append(board.wstring()).push_back(L'\0');
  return block;
}

// A file the child writes as its standard output or error.
HANDLE inheritable_file(const std::filesystem::path &file, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Wine's words for ERROR_MOD_NOT_FOUND.
const std::string_view kNoSuchLibrary = "Module not found. (error 126)";

ToolRun run_tavrin(const std::vector<std::string> &arguments) {
  // Named after this process, so that test processes running side by side keep apart.
  const std::filesystem::path folder = testing::TempDir();
  const std::string stem = "tavrin." + std::to_string(GetCurrentProcessId());
  const std::filesystem::path out = folder / (stem + ".out");
  const std::filesystem::path err = folder / (stem + ".err");
  // A board of the run's own that starts as shipped: a run never reaches the user's own board.
  const std::filesystem::path board = folder / (stem + ".board");

  std::wstring command_line = wide(cli::shell_word(TAVRIN_TOOL));
  for (const std::string &argument : arguments) command_line += L" " + wide(cli::shell_word(argument));
  std::wstring environment = environment_with_board(board);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable_file("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = inheritable_file(out, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = inheritable_file(err, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), nullptr, &startup, &process);
  for (HANDLE file : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(file);
  DWORD exit_code = static_cast<DWORD>(kNotExited);
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &exit_code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "cannot run " << TAVRIN_TOOL << ": error " << GetLastError();
  }
  ToolRun run{static_cast<int>(exit_code), contents(out), contents(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  std::filesystem::remove_all(board);
  return run;
}

std::uint64_t file_identity(const std::filesystem::path &file) {
  HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION information{};
  const BOOL known = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  return known ? (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow : 0;
}

// A console's Ctrl-C cannot be pending before the tool starts to wait for
// it, as SIGINT can: the --watch cases are left out of the Windows run.
ToolRun run_tavrin_interrupted(const std::vector<std::string> &arguments) {
  ADD_FAILURE() << "no interrupt held for the tool under Windows: " << arguments.front();
  return {kNotExited, "", ""};
}

}  // namespace tool_test
