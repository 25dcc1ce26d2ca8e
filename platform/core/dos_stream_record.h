// What a DOS stream holds, shared by the files that make streams: the host stream and a
// reading stream's buffer. Private to the core.
#pragma once

#include <cstdio>
#include <vector>

struct DosStream {
    FILE* file;
    std::vector<char> buffer;  // a reading stream's, which the host stream uses until closed
};

// The stream over a freshly opened host descriptor (hostMode as fdopen takes it); the
// descriptor is closed when that fails. Streams that write are unbuffered.
DosStream* WrapDescriptor(int descriptor, const char* hostMode, bool writes);
