// Test-only fault seam of the file services: makes the Nth open, read, write, seek, flush,
// sync, close, truncate, rename, replace, remove, lock or mode copy from now on fail or move
// fewer bytes, or stops every file call from the Nth on as a kill would, so tests can sweep
// every failure and every crash point.
//
// Descriptor and stream calls share the counters. Nothing here is used by the program, and
// nothing is counted until the first InjectFileFault or ClearFileFaults.
#pragma once

#include <functional>

// Each call counts once, under its own kind: a StreamSync is a Sync (not also a Flush), a
// StreamClose or DosClose a Close, a StreamCreateTemporary an Open, a DosReplaceFile a
// Replace (not a Rename), a DosSyncFolder a Sync, a DosLock or StreamLock a Lock and a
// StreamCopyMode a Mode; of a folder's calls (DosOpenFolder and the ...In calls), opening it
// and creating a file in it are Opens, naming a file a Rename, and the rest count as the
// path calls of the same kind.
enum class FileOp {
    Open,
    Read,
    Write,
    Seek,
    Rename,
    Remove,
    Flush,
    Sync,
    Close,
    Truncate,
    Replace,
    Lock,
    Mode,
};
enum class FaultKind {
    Fail,     // the call fails as the host would: -1, null or 0 items, an input/output error
    Shorten,  // a read or write moves fewer bytes than asked (half, rounded down); any
              // other call fails
    NoRoom,   // the call fails as on a full disk (DosFailureIsNoRoom answers true)
};

// nth counts from 1 among the calls of that kind made after this call.
void InjectFileFault(FileOp op, int nth, FaultKind kind);
// Drops every pending fault and restarts the counters.
void ClearFileFaults();
// Calls of that kind since the last ClearFileFaults (at most INT_MAX).
int FileOpCount(FileOp op);

// A crash at the nth file call of any kind from now on (counted from 1): that call and every
// later one does nothing and fails, as if the process had been killed just before it. A
// close still gives up its descriptor or stream, as the host does for a killed process;
// calls that only ask (lengths, find-first, identities) still answer. ClearFileFaults ends it.
void InjectFileCrash(int nth);
// From now until ClearFileFaults, the file system makes no unnamed files, as one without
// O_TMPFILE: StreamCreateNew falls back to a named temporary file.
void InjectNoUnnamedFiles();

// Whether a crash scheduled by InjectFileCrash has happened.
bool FileCrashed();
// Calls of every kind since the last ClearFileFaults (at most INT_MAX): the crash points of
// a run are 1 to this count.
int FileCallCount();

// ---- Another program acting at a chosen call ----
// Runs act once, at the entry of the nth call of kind op from now on (counted as
// InjectFileFault counts), before that call does anything, as another program acting just
// then would; or, without op, at the nth call of any kind (as InjectFileCrash counts). The
// file calls act makes are not counted and meet no fault or crash, as they stand for
// another process's. ClearFileFaults drops an act not yet run.
void InjectFileAct(FileOp op, int nth, std::function<void()> act);
void InjectFileAct(int nth, std::function<void()> act);
