// Turns a tokenized resource script into the program's resources, reading the files its
// statements name (relative to the script's folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/rc/script_lexer.h"

struct CompiledResource {
    uint16_t typeId;       // RT_* number, or 0 for a named type
    std::string typeName;  // the named type ("HELP"), or empty
    std::string name;
    std::vector<uint8_t> data;
};

struct CompiledScript {
    std::vector<CompiledResource> resources;
    std::vector<std::filesystem::path> inputs;  // every file the statements named
};

// Gives false with "line N: ..." in error at the first fault.
bool CompileScript(const std::vector<Token>& tokens, const std::filesystem::path& folder,
                   CompiledScript& script, std::string& error);
