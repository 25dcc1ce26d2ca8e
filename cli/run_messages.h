// What the run of one library has to say, kept apart for each library so that a folder run
// can print every library's lines in the folder's order, whenever its work ended.
#pragma once

#include <string>

struct RunMessages {
    std::string output;    // for standard output: what was written
    std::string problems;  // for standard error: one line a problem, each naming its file
};

// Adds "PROGRAM: FILE: REASON" to the problems.
void AddProblem(RunMessages& messages, const char* program, const std::string& file,
                const std::string& reason);
// Prints both, output first, and empties them.
void PrintMessages(RunMessages& messages);
