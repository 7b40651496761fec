#include "tools/cli/command_line.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>
#include <sstream>

#include "tools/cli/manual.h"
#include "tools/cli/name_match.h"
#include "tools/cli/shell_word.h"

namespace cli {

namespace {

constexpr std::string_view kCommandsGroup = "Commands";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kManPageOption = "--generate-man-page";
constexpr std::string_view kCompletionOption = "--generate-bash-completion";
constexpr std::size_t kOptionColumn = 28;

// CLI11's texts for an option without its value and a flag given one.
constexpr std::string_view kMissingValue = " required ";
constexpr std::string_view kFlagOverride = " was given a disallowed flag override";

// As a user means it: "-7" is a negative number and "-" standard output.
bool is_option(std::string_view argument) {
  return argument.size() > 1 && argument.front() == '-' &&
         !std::isdigit(static_cast<unsigned char>(argument[1]));
}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// "prefix command: " for every command below the tool.
std::string command_name(const CLI::App &command) {
  const CLI::App *parent = command.get_parent();
  return parent == nullptr ? command.get_name() : command_name(*parent) + " " + command.get_name();
}

// CLI11's message for a wrong option, said as the tools say it.
std::string mismatch_message(const std::string &message) {
  if (std::size_t end = message.find(kFlagOverride); end != std::string::npos)
    return "option " + in_quotes("--" + message.substr(0, end)) + " takes no value";
  if (std::size_t colon = message.find(':');
      colon != std::string::npos && message.find(kMissingValue) != std::string::npos)
    return "option " + in_quotes(message.substr(0, colon)) + " needs a value";
  return message;
}

// The help of a command: its description, its options, its exit status.
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(const CommandHelps &helps) : helps_(helps) { column_width(kOptionColumn); }

  std::string make_help(const CLI::App *app, std::string name, CLI::AppFormatMode mode) const override {
    const auto help = helps_.find(app);
    if (mode == CLI::AppFormatMode::Sub || help == helps_.end()) return Formatter::make_help(app, name, mode);
    std::ostringstream out;
    out << help->second.description;
    for (std::string_view paragraph : help->second.details) out << '\n' << paragraph;
    std::string lists = make_subcommands(app, mode) + make_groups(app, mode);
    lists.erase(lists.find_last_not_of('\n') + 1);
    out << lists << "\n\n" << help->second.exit_status;
    return out.str();
  }

 private:
  const CommandHelps &helps_;
};

}  // namespace

CommandLine::CommandLine(const CommandHelp &tool) : app_(std::string(tool.summary), std::string(tool.name)) {
  helps_[&app_] = tool;
  app_.formatter(std::make_shared<HelpFormatter>(helps_));
  app_.set_help_flag("-h,--help", "print this help and exit");
  app_.set_version_flag("--version", std::string(tool.name) + " " + TAVRIN_VERSION,
                        "print the version and exit");
  app_.add_flag(std::string(kManPageOption))->group("");
  app_.add_flag(std::string(kCompletionOption))->group("");
  app_.allow_extras();
  // The same options on Windows: /PATH is an operand there too.
  app_.allow_windows_style_options(false);
  app_.require_subcommand(0, 1);
  app_.option_defaults()->disable_flag_override();
}

void CommandLine::add_command(const CommandHelp &help, const Define &define) {
  CLI::App *command = app_.add_subcommand(std::string(help.name), std::string(help.summary));
  command->group(std::string(kCommandsGroup));
  command->set_help_flag("-h,--help", "print this help and exit");
  command->allow_extras();
  command->option_defaults()->disable_flag_override();
  helps_[command] = help;
  commands_.emplace_back(command, define(*command));
}

int CommandLine::usage_error(const CLI::App &command, const std::string &message) const {
  const std::string name = command_name(command);
  std::cerr << name << ": " << message << "\nTry '" << name << " --help'.\n";
  return kExitUsage;
}

// The first argument no option or operand took, as an error of the command
// it was given to.
std::optional<std::string> CommandLine::leftover(const CLI::App &command) const {
  std::vector<std::string> rest = command.remaining();
  if (rest.empty()) return std::nullopt;
  const std::string &first = rest.front();
  if (is_option(first)) return "unknown option " + in_quotes(first);
  if (&command != &app_) return "unexpected argument " + in_quotes(first);
  std::vector<std::string> names;
  for (const auto &[known, run] : commands_) names.push_back(known->get_name());
  std::string message = "unknown command " + in_quotes(first);
  const std::vector<std::string> closest = closest_names(first, names);
  for (std::size_t i = 0; i < closest.size(); ++i)
    message += (i == 0 ? "; did you mean " : " or ") + in_quotes(closest[i]);
  return closest.empty() ? message : message + "?";
}

CLI::App *CommandLine::chosen() const {
  for (const auto &[command, run] : commands_) {
    if (command->parsed()) return command;
  }
  return nullptr;
}

std::string CommandLine::name_in(const std::vector<const char *> &arguments) const {
  for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
    for (const auto &[command, run] : commands_) {
      if (command->get_name() == *argument) return command_name(*command);
    }
  }
  return app_.get_name();
}

std::string CommandLine::words_of(const std::vector<const char *> &arguments) const {
  std::string words = app_.get_name();
  for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument)
    words.append(" ").append(shell_word(*argument));
  return words;
}

int CommandLine::run(int argc, const char *const *argv) {
  // What follows "--" goes to the command's operands as it stands; CLI11
  // would hand it back to the tool after an operand.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::vector<std::string> after_marker;
  if (auto marker = std::ranges::find(arguments, kEndOfOptions); marker != arguments.end()) {
    after_marker.assign(marker + 1, arguments.end());
    arguments.erase(marker, arguments.end());
  }
  std::ranges::reverse(arguments);
  try {
    app_.parse(arguments);
  } catch (const CLI::Success &success) {
    return app_.exit(success);
  } catch (const CLI::ArgumentMismatch &error) {
    return usage_error(chosen() ? *chosen() : app_, mismatch_message(error.what()));
  } catch (const CLI::ParseError &error) {
    return usage_error(chosen() ? *chosen() : app_, error.what());
  }
  if (app_.get_option(std::string(kManPageOption))->count() > 0) {
    write_man_page(std::cout, app_, helps_);
    return kExitSuccess;
  }
  if (app_.get_option(std::string(kCompletionOption))->count() > 0) {
    write_bash_completion(std::cout, app_);
    return kExitSuccess;
  }
  CLI::App *command = chosen();
  if (command == nullptr) {
    return usage_error(app_, leftover(app_).value_or("no command given"));
  }
  // What the tool did not take came before the command.
  if (std::optional<std::string> wrong = leftover(app_)) return usage_error(app_, *wrong);
  if (std::optional<std::string> wrong = leftover(*command)) return usage_error(*command, *wrong);
  if (!after_marker.empty()) {
    std::vector<CLI::Option *> operands =
        command->get_options([](const CLI::Option *option) { return option->get_positional(); });
    if (operands.empty())
      return usage_error(*command, "unexpected argument " + in_quotes(after_marker.front()));
    for (const std::string &operand : after_marker) operands.front()->add_result(operand);
    operands.front()->run_callback();
  }
  return run_command(*command);
}

int CommandLine::run_command(const CLI::App &command) {
  const std::string name = command_name(command);
  int status = kExitFailure;
  try {
    for (const auto &[known, run] : commands_) {
      if (known == &command) status = run();
    }
  } catch (const UsageError &error) {
    return usage_error(command, error.what());
  } catch (const std::exception &error) {
    std::cerr << name << ": " << error.what() << '\n';
    return kExitFailure;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << name << ": cannot write the output\n";
    return kExitFailure;
  }
  return status;
}

}  // namespace cli
