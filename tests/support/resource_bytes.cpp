// Copies a resource of the program's instance out of its locked block and releases the
// block again, so that tests can look at the bytes without holding platform handles.
#include "tests/support/resource_bytes.h"

#include "platform/core/inspect.h"
#include "platform/windows.h"

std::optional<std::vector<uint8_t>> ReadProgramResource(const char* name, const char* type) {
    HINSTANCE instance = CoreProgramInstance();
    HRSRC resource = FindResource(instance, name, type);
    if (resource == nullptr) return std::nullopt;
    HGLOBAL block = LoadResource(instance, resource);
    const auto* data = static_cast<const uint8_t*>(LockResource(block));
    if (data == nullptr) return std::nullopt;
    std::vector<uint8_t> bytes(data, data + SizeofResource(instance, resource));
    GlobalUnlock(block);
    FreeResource(block);
    return bytes;
}
