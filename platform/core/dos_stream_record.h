// What a DOS stream holds, shared by the files that make streams: the host stream and a
// reading stream's buffer. Private to the core.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <vector>

struct DosStream {
    int descriptor;
    // The host stream of a stream that reads or appends; null for one that only writes
    // ("wb"), which writes each piece where its offset says in one call (pwrite): it holds
    // nothing back, and a file written in bands out of order costs no seek call for each.
    FILE* file;
    std::vector<char> buffer;  // a reading stream's, which the host stream uses until closed
    off_t place = 0;           // a stream that only writes: where its next write goes
};

// The stream over a freshly opened host descriptor (hostMode as fdopen takes it, "wb" for a
// new or emptied file that is only written); the descriptor is closed when that fails.
// Streams that write are unbuffered.
DosStream* WrapDescriptor(int descriptor, const char* hostMode, bool writes);

// Whether the host reaches an open file by path (/proc/self/fd), which naming an unnamed file
// may need: asked of the host once a run, as it does not change while the program runs.
bool HostReachesOpenFiles();
