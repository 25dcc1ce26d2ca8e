// What a DOS stream holds, shared by the files that make streams: the host stream and a
// reading stream's buffer. Private to the core.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <vector>

struct DosStream {
    int descriptor;
    // The host stream of a stream that reads and writes or appends; null for one that only
    // writes ("wb"), which writes each piece where its offset says in one call (pwrite): it
    // holds nothing back, and a file written in bands out of order costs no seek call for
    // each; null too for one that only reads ("rb"), which reads ahead on its own.
    FILE* file;
    bool reads = false;        // a stream that only reads
    std::vector<char> buffer;  // a reading stream's: the bytes [next, held) not yet taken
    size_t next = 0;
    size_t held = 0;
    bool atEnd = false;        // a reading stream's last read found the end of the file
    off_t place = 0;           // where the next host read or write goes
};

// The stream over a freshly opened host descriptor (hostMode as fdopen takes it, "wb" for a
// new or emptied file that is only written); the descriptor is closed when that fails.
// Streams that write are unbuffered.
DosStream* WrapDescriptor(int descriptor, const char* hostMode, bool writes);

// Moves up to count bytes of a reading stream to bytes, reading ahead as it needs: the bytes
// moved, fewer at the end of the file (atEnd is then set, and no read is tried again until a
// seek) or when the host fails.
size_t ReadAhead(DosStream* stream, char* bytes, size_t count);
// Moves a reading stream's readers as fseek would (whence: SEEK_SET, SEEK_CUR or SEEK_END),
// clearing atEnd: 0, or -1 for an offset before the start. Only a move from where they stand
// keeps the bytes held; any other seek reads afresh.
int SeekReadAhead(DosStream* stream, off_t offset, int whence);

// Whether the host reaches an open file by path (/proc/self/fd), which naming an unnamed file
// may need: asked of the host once a run, as it does not change while the program runs.
bool HostReachesOpenFiles();
