// The constant names a resource script may use in place of numbers: virtual keys, window
// and control styles and accelerator options, with the values the platform headers give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The value of a constant name (case-sensitive, as in C), or nothing for an unknown one.
std::optional<uint32_t> LookUpScriptSymbol(const std::string& name);
