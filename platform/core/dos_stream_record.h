// What a DOS stream holds, shared by the files that make streams: the host stream and a
// reading stream's buffer. Private to the core.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <vector>

struct DosStream {
    FILE* file;
    std::vector<char> buffer;  // a reading stream's, which the host stream uses until closed
    // A stream that only writes ("wb") keeps the offset its next write goes to once it has
    // been seeked, and writes there in the same call (pwrite): a file written in bands out of
    // order costs no seek call for each. -1: the host's own offset.
    bool writesOnly = false;
    off_t place = -1;
};

// The stream over a freshly opened host descriptor (hostMode as fdopen takes it); the
// descriptor is closed when that fails. Streams that write are unbuffered.
DosStream* WrapDescriptor(int descriptor, const char* hostMode, bool writes);
