// Test access to the program's resources through the platform's resource calls, the way
// the program reaches them: FindResource, LoadResource, LockResource, SizeofResource.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A copy of the resource's bytes, or nothing when the program carries no such resource.
std::optional<std::vector<uint8_t>> ReadProgramResource(const char* name, const char* type);
