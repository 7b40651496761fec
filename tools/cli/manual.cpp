#include "tools/cli/manual.h"

#include <algorithm>
#include <string>
#include <vector>

namespace cli {

namespace {

constexpr std::string_view kDirectoryValue = "DIR";

// The options a user sees: named, in a group that help shows.
std::vector<const CLI::Option *> visible_options(const CLI::App &command) {
  return command.get_options(
      [](const CLI::Option *option) { return option->nonpositional() && !option->get_group().empty(); });
}

std::vector<const CLI::App *> commands_of(const CLI::App &tool) {
  return tool.get_subcommands([](const CLI::App *) { return true; });
}

// Text as roff shows it as it stands: backslashes escaped, no line taken
// for a request.
std::string roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    line_start = c == '\n';
  }
  return out;
}

void write_block(std::ostream &out, std::string_view text) { out << ".nf\n" << roff(text) << ".fi\n"; }

void write_options(std::ostream &out, const CLI::App &command) {
  for (const CLI::Option *option : visible_options(command)) {
    out << ".TP\n\\fB" << roff(option->get_name(false, true)) << "\\fR";
    if (option->get_expected_max() > 0) out << " \\fI" << roff(option->get_type_name()) << "\\fR";
    out << '\n' << roff(option->get_description()) << '\n';
  }
}

std::string upper(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string words(const CLI::App &command) {
  std::string list;
  for (const CLI::Option *option : visible_options(command)) {
    for (const std::string &name : option->get_lnames()) list += " --" + name;
    for (const std::string &name : option->get_snames()) list += " -" + name;
  }
  return list;
}

// The options of the command that need a value: a directory or another.
std::string value_options(const CLI::App &command, bool directory) {
  std::string list;
  for (const CLI::Option *option : visible_options(command)) {
    if (option->get_expected_min() == 0 || (option->get_type_name() == kDirectoryValue) != directory)
      continue;
    for (const std::string &name : option->get_lnames()) list += (list.empty() ? "--" : "|--") + name;
  }
  return list;
}

}  // namespace

void write_man_page(std::ostream &out, const CLI::App &tool, const CommandHelps &helps) {
  const std::string name = tool.get_name();
  out << ".TH " << upper(name) << " 1 \"\" \"" << name << ' ' << TAVRIN_VERSION << "\" \"User Commands\"\n"
      << ".SH NAME\n"
      << roff(name) << " \\- " << roff(tool.get_description()) << "\n.SH DESCRIPTION\n";
  write_block(out, helps.at(&tool).description);
  out << ".SH OPTIONS\n";
  write_options(out, tool);
  out << ".SH COMMANDS\n";
  for (const CLI::App *command : commands_of(tool)) {
    const CommandHelp &help = helps.at(command);
    out << ".SS " << roff(command->get_name()) << '\n';
    write_block(out, help.description);
    for (std::string_view paragraph : help.details) {
      out << ".PP\n";
      write_block(out, paragraph);
    }
    write_options(out, *command);
    out << ".PP\n";
    write_block(out, help.exit_status);
  }
  out << ".SH EXIT STATUS\n";
  write_block(out, helps.at(&tool).exit_status);
}

void write_bash_completion(std::ostream &out, const CLI::App &tool) {
  std::string function = "_" + tool.get_name();
  std::ranges::replace(function, '-', '_');
  std::string command_names;
  for (const CLI::App *command : commands_of(tool)) command_names += " " + command->get_name();

  out << "# bash completion for " << tool.get_name() << "\n"
      << function << "() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= word\n"
      << "  for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
      << "    case $word in";
  for (const CLI::App *command : commands_of(tool))
    out << "\n      " << command->get_name() << ") command=$word; break ;;";
  out << "\n    esac\n  done\n  local options directories values\n  case $command in\n";
  auto branch = [&out](std::string_view label, const CLI::App &app, std::string_view extra) {
    out << "    " << label << ")\n      options=\"" << words(app).substr(1) << extra << "\"\n"
        << "      directories=\"" << value_options(app, true) << "\"\n"
        << "      values=\"" << value_options(app, false) << "\" ;;\n";
  };
  for (const CLI::App *command : commands_of(tool)) branch(command->get_name(), *command, "");
  branch("\"\"", tool, command_names);
  out << "  esac\n"
      << "  if [[ -n $directories && $prev == @($directories) ]]; then\n"
      << "    COMPREPLY=($(compgen -d -- \"$cur\"))\n"
      << "  elif [[ -n $values && $prev == @($values) ]]; then\n"
      << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "  elif [[ $cur == -* || -z $command ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      << "  else\n"
      << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "  fi\n"
      << "}\n"
      << "complete -o filenames -F " << function << ' ' << tool.get_name() << '\n';
}

}  // namespace cli
