// Test-only fault seam of the file services: makes the Nth open, read, write, seek, rename
// or remove from now on fail or move fewer bytes, so tests can sweep every failure point.
//
// Descriptor and stream calls share the counters. Nothing here is used by the program.
#pragma once

enum class FileOp { Open, Read, Write, Seek, Rename, Remove };
enum class FaultKind {
    Fail,     // the call fails as the host would: -1, null or 0 items
    Shorten,  // a read or write moves fewer bytes than asked (half, rounded down)
};

// nth counts from 1 among the calls of that kind made after this call.
void InjectFileFault(FileOp op, int nth, FaultKind kind);
// Drops every pending fault and restarts the counters.
void ClearFileFaults();
// Calls of that kind since the last ClearFileFaults.
int FileOpCount(FileOp op);
