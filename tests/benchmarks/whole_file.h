// A benchmark's floor reads a file as the programs do: whole, in one read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole file at path into bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
