// artwheel_rc: compiles the program's resource script into a C++ source that defines the
// resource table, plus a dependency file listing every file the script names.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rc/script_lexer.h"
#include "tools/rc/script_parser.h"
#include "tools/rc/source_writer.h"

namespace {

// Returns the exit code 1, so that main can report and leave in one statement; wrong usage exits
// with 2 instead.
int Report(const std::string& where, const std::string& message) {
    std::fprintf(stderr, "artwheel_rc: %s: error: %s\n", where.c_str(), message.c_str());
    return 1;
}

// An empty script counts as read: inserting no characters sets the fail bit on content, not on
// file, and text becomes empty.
bool ReadScript(const std::filesystem::path& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return !file.bad();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: artwheel_rc SCRIPT.rc OUTPUT.cpp DEPFILE\n");
        return 2;
    }
    const std::filesystem::path scriptPath = argv[1];
    const std::filesystem::path outputPath = argv[2];
    const std::filesystem::path dependencyPath = argv[3];

    std::string text;
    if (!ReadScript(scriptPath, text)) return Report(scriptPath.string(), "cannot read the script");
    std::vector<Token> tokens;
    std::string error;
    CompiledScript script;
    // Compiling runs only if tokenizing succeeded, so error holds the message of the stage that
    // failed. The script's own directory is passed on for the files it names.
    if (!TokenizeScript(text, tokens, error) ||
        !CompileScript(tokens, scriptPath.parent_path(), script, error)) {
        return Report(scriptPath.string(), error);
    }
    // Put in front of the files it names, so that the dependency rule also covers a change to the
    // script itself.
    script.inputs.insert(script.inputs.begin(), scriptPath);

    const std::string source = ResourceTableSource(script, scriptPath.filename().string());
    // The dependency file is written only once the source has been written, so a failed source
    // leaves no new rule behind.
    if (!WriteWholeFile(outputPath, source, error) ||
        !WriteWholeFile(dependencyPath, DependencyRule(outputPath, script.inputs), error)) {
        return Report(scriptPath.string(), error);
    }
    return 0;
}
