// A command-line program run through the shell, with its output caught in files, and, when
// asked, a limit on the size of the files it writes that makes its writes fail part-way.
#include "tests/support/command_run.h"

#include <sys/wait.h>

#include <cstdlib>

CommandRun RunCommand(const char* program, const TempDirectory& scratch,
                      const std::vector<std::string>& args, long limitBytes) {
    std::string command;
    // A file size limit, with the signal it raises ignored, makes a write past it fail.
    if (limitBytes != 0) {
        command = "trap '' XFSZ; ulimit -f " + std::to_string((limitBytes + 511) / 512) + "; ";
    }
    command += "'" + std::string(program) + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, scratch.Read("out"), scratch.Read("err")};
}
