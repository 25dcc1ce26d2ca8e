// Finding and reading the resources of an instance, for the resource calls and for the
// core's own loaders (icons, bitmaps, accelerators, dialogs, help, the system font).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_layout.h"
#include "platform/core/records.h"

const ResourceEntry* FindResourceEntry(HINSTANCE instance, const char* name, const char* type);

// A read-only view of resource bytes that refuses to read past the end.
struct ByteView {
    const uint8_t* data;
    size_t size;
    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint16_t U16(size_t offset) const { return ReadLe16(data + offset); }
    uint32_t U32(size_t offset) const { return ReadLe32(data + offset); }
};
