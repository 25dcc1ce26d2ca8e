// Writes the compiled resources as a C++ source defining ProgramResourceTable(), and the
// make-style dependency file that lets the build rerun the compiler when an input changes.
#pragma once

#include <filesystem>
#include <string>

#include "tools/rc/script_parser.h"

std::string ResourceTableSource(const CompiledScript& script, const std::string& scriptName);

// "output: input input ..." with blanks in paths escaped.
std::string DependencyRule(const std::filesystem::path& output,
                           const std::vector<std::filesystem::path>& inputs);

// Writes through a temporary file and a rename, so that a failed write never leaves a
// half-written file that looks up to date. Gives false with a message naming the file.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& content,
                    std::string& error);
