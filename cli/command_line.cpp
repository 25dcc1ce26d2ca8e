// Reading a command-line program's options and operands, and the answer to a wrong command
// line, once for every program.
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// ReadCount checks this bound after each digit, so a long string of digits is refused long before
// the unsigned count could wrap.
constexpr unsigned kMostJobs = 1024;

CommandLine Misuse(std::string problem) {
    CommandLine line;
    line.problem = std::move(problem);
    return line;
}

// The number text stands for, when it is one from least to most; nullopt otherwise.
std::optional<unsigned> ReadCount(std::string_view text, unsigned least, unsigned most) {
    // An empty text would pass the loop and count as 0, so it is refused here; this is the case of
    // --jobs= with nothing after it.
    if (text.empty()) return std::nullopt;
    unsigned count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        count = count * 10 + static_cast<unsigned>(c - '0');
        if (count > most) return std::nullopt;
    }
    if (count < least) return std::nullopt;
    return count;
}

bool SetOwnSwitch(std::string_view argument, std::initializer_list<CommandSwitch> own) {
    for (const CommandSwitch& known : own) {
        if (argument == known.name) {
            *known.given = true;
            return true;
        }
    }
    return false;
}

enum class NumberRead { NotThisOption, Read, Wrong };

// Reads argv[i] as option, given as "NAME N" (taking the next argument) or "NAME=N", or, with
// shortName, "-j N"; a wrong number sets problem.
NumberRead ReadNumberOption(int argc, char** argv, int& i, const CommandNumber& option,
                            const char* shortName, std::string& problem) {
    const std::string_view argument = argv[i];
    const std::string name = option.name;
    // The = is part of the prefix, so --jobs=4 matches but --jobsx=4 does not. Only the long name
    // has this joined form: -j=4 and -j4 match neither test.
    const bool joined = argument.starts_with(name + "=");
    const bool apart = argument == name || (shortName != nullptr && argument == shortName);
    if (!joined && !apart) return NumberRead::NotThisOption;
    if (apart && i + 1 == argc) {
        problem = name + " needs a number";
        return NumberRead::Wrong;
    }
    // The next argument is taken whatever it looks like, so --jobs --all fails as a wrong number.
    // Advancing i, the caller's loop counter, keeps the value from being read again as an operand.
    const std::string_view text = joined ? argument.substr(name.size() + 1) : argv[++i];
    const std::optional<unsigned> count = ReadCount(text, option.least, option.most);
    if (!count) {
        problem = name + " needs a number from " + std::to_string(option.least) + " to " +
                  std::to_string(option.most) + ", not " + std::string(text);
        return NumberRead::Wrong;
    }
    *option.given = *count;
    return NumberRead::Read;
}

// Reads argv[i] as --jobs or one of the program's own number options.
NumberRead ReadAnyNumber(int argc, char** argv, int& i, CommandLine& line,
                         std::initializer_list<CommandNumber> numbers, std::string& problem) {
    // The least of 1 keeps 0 out of line.jobs, so that 0 there can only mean that --jobs was not
    // given.
    const CommandNumber jobs{"--jobs", 1, kMostJobs, &line.jobs};
    NumberRead read = ReadNumberOption(argc, argv, i, jobs, "-j", problem);
    for (const CommandNumber& number : numbers) {
        // A match, right or wrong, ends the search; i may have moved on to the value by then, so
        // trying another option would compare the wrong argument.
        if (read != NumberRead::NotThisOption) break;
        read = ReadNumberOption(argc, argv, i, number, nullptr, problem);
    }
    return read;
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv, std::initializer_list<CommandSwitch> own,
                            std::initializer_list<CommandNumber> numbers) {
    CommandLine line;
    line.action = CommandLine::Run;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone - is an operand, and so is an empty argument, which CheckOperands refuses later
        // with the operand's name.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::ShowHelp;
            // What follows is not read: --help --bogus shows the help, while --bogus --help is a
            // wrong command line.
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::ShowVersion;
            return line;
        } else if (SetOwnSwitch(argument, own)) {
            // SetOwnSwitch has already stored the switch. Tested before --force, --quiet and
            // --all, a program's own switch of the same name would win over them, but not over
            // --help or --version.
            continue;
        } else if (argument == "--force" || argument == "-f") {
            line.force = true;
        } else if (argument == "--quiet" || argument == "-q") {
            line.quiet = true;
        } else if (argument == "--all") {
            line.all = true;
        } else {
            std::string problem;
            const NumberRead read = ReadAnyNumber(argc, argv, i, line, numbers, problem);
            if (read == NumberRead::Wrong) return Misuse(problem);
            if (read == NumberRead::NotThisOption) {
                return Misuse("unknown option " + std::string(argument));
            }
        }
    }
    return line;
}

void RefuseJobsWithoutAll(CommandLine& line) {
    if (line.action != CommandLine::Run || line.jobs == 0 || line.all) return;
    line.action = CommandLine::Misused;
    line.problem = "--jobs is for --all only";
}

void CheckOperands(CommandLine& line, const OperandNames& operands) {
    // Help, version and an earlier misuse keep their answer, so the first problem found is the one
    // reported.
    if (line.action != CommandLine::Run) return;
    const size_t given = line.operands.size();
    const auto misuse = [&](std::string problem) {
        line.action = CommandLine::Misused;
        line.problem = std::move(problem);
    };
    if (given < operands.required) {
        // given is the index of the first missing name: with LIBRARY and OUTPUT required and one
        // operand given, the problem is "no OUTPUT given". required must not exceed the number of
        // names.
        return misuse(std::string("no ") + operands.names[given] + " given");
    }
    if (given > operands.names.size() && !operands.repeatLast) {
        return misuse("too many arguments: " + line.operands[operands.names.size()]);
    }
    for (size_t i = 0; i < given; ++i) {
        if (!line.operands[i].empty()) continue;
        // With repeatLast there can be more operands than names, and the extra ones go by the last
        // name: with two names, an empty operand at index 4 uses index 1.
        return misuse(std::string("the ") + operands.names[std::min(i, operands.names.size() - 1)] +
                      " is empty");
    }
}

void ReportMisuse(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, problem.c_str(), program);
}

bool AnswerWithoutRunning(const CommandLine& line, const char* program, const char* usage,
                          int& status) {
    // A run also leaves with status at done, so a caller that gets false must set it itself when
    // work fails.
    status = kDoneStatus;
    switch (line.action) {
        case CommandLine::ShowHelp:
            std::fputs(usage, stdout);
            return true;
        case CommandLine::ShowVersion:
            std::printf("%s (ArtWheel) %s\n", program, ARTWHEEL_VERSION);
            return true;
        case CommandLine::Misused:
            ReportMisuse(program, line.problem);
            status = kMisusedStatus;
            return true;
        case CommandLine::Run:
            break;
    }
    return false;
}
