// Reading a command-line program's options and operands, and the answer to a wrong command
// line, once for every program.
#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

constexpr unsigned kMostJobs = 1024;
constexpr std::string_view kJobsIs = "--jobs=";

CommandLine Misuse(std::string problem) {
    CommandLine line;
    line.problem = std::move(problem);
    return line;
}

// A number of jobs from 1 to kMostJobs; 0 when text is none.
unsigned ReadJobCount(std::string_view text) {
    unsigned count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        count = count * 10 + static_cast<unsigned>(c - '0');
        if (count > kMostJobs) return 0;
    }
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

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv, std::initializer_list<CommandSwitch> own) {
    CommandLine line;
    line.action = CommandLine::Run;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.action = CommandLine::ShowHelp;
            return line;
        } else if (argument == "--version") {
            line.action = CommandLine::ShowVersion;
            return line;
        } else if (SetOwnSwitch(argument, own)) {
            continue;
        } else if (argument == "--force" || argument == "-f") {
            line.force = true;
        } else if (argument == "--all") {
            line.all = true;
        } else if (argument == "--jobs" || argument == "-j" || argument.starts_with(kJobsIs)) {
            const bool joined = argument.starts_with(kJobsIs);
            if (!joined && i + 1 == argc) return Misuse("--jobs needs a number");
            const std::string_view count = joined ? argument.substr(kJobsIs.size()) : argv[++i];
            line.jobs = ReadJobCount(count);
            if (line.jobs == 0) {
                return Misuse("--jobs needs a number from 1 to " + std::to_string(kMostJobs) +
                              ", not " + std::string(count));
            }
        } else {
            return Misuse("unknown option " + std::string(argument));
        }
    }
    return line;
}

void CheckOperands(CommandLine& line, const OperandNames& operands) {
    if (line.action != CommandLine::Run) return;
    const size_t given = line.operands.size();
    const auto misuse = [&](std::string problem) {
        line.action = CommandLine::Misused;
        line.problem = std::move(problem);
    };
    if (given < operands.required) {
        return misuse(std::string("no ") + operands.names[given] + " given");
    }
    if (given > operands.names.size() && !operands.repeatLast) {
        return misuse("too many arguments: " + line.operands[operands.names.size()]);
    }
    for (size_t i = 0; i < given; ++i) {
        if (!line.operands[i].empty()) continue;
        return misuse(std::string("the ") + operands.names[std::min(i, operands.names.size() - 1)] +
                      " is empty");
    }
}

void ReportMisuse(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, problem.c_str(), program);
}

bool AnswerWithoutRunning(const CommandLine& line, const char* program, const char* usage,
                          int& status) {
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
