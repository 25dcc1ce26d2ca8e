// Runs a command through the shell with its output streams in files, so that a test sees
// exactly what a user would.
#include "tests/support/command_runs.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/unprivileged_child.h"

CommandRun RunCommand(const std::string& program, const TempDirectory& scratch,
                      const std::vector<std::string>& args, long limitBytes) {
    std::string command;
    // A file size limit, with the signal it raises ignored, makes a write past it fail.
    if (limitBytes != 0) {
        command = "trap '' XFSZ; ulimit -f " + std::to_string((limitBytes + 511) / 512) + "; ";
    }
    command += "'" + ReachableProgram(program) + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + scratch.File("out") + "' 2>'" + scratch.File("err") + "' </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, scratch.Read("out"), scratch.Read("err")};
}
