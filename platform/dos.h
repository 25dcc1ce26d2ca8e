// DOS-style file services on the host file system: descriptors, buffered binary streams,
// rename, replace, remove, cutting back, find-first and file identity, all in binary mode.
//
// Host rules: '/', '\' and ':' all separate path components; a component is matched to an
// existing entry without regard to ASCII letter case (an exact match wins); a rename never
// replaces an existing file (only DosReplaceFile does); only a regular file whose name does
// not begin with '.' is an ordinary file, and a new file never gets a name beginning with
// '.'. Descriptors are 16-bit and -1 when closed; streams are null when closed.
#pragma once

#include <cstddef>
#include <cstdint>

// Why the file call that just failed failed, for its message: asked before any other file
// call, which may change it. NoRoom: the disk or the user's quota is full; the text is the
// system's own words ("Permission denied"), never empty.
bool DosFailureIsNoRoom();
const char* DosFailureText();

// Mode for DosOpen.
constexpr int kDosReadOnly = 0;
constexpr int kDosReadWrite = 2;

constexpr int kSeekSet = 0;
constexpr int kSeekCur = 1;
constexpr int kSeekEnd = 2;

constexpr int kStreamEof = -1;

// Opens an existing ordinary file; -1 when it cannot be opened.
int16_t DosOpen(const char* path, int mode);
// Returns the number of bytes moved, or -1.
int32_t DosRead(int16_t descriptor, void* buffer, uint32_t count);
int32_t DosWrite(int16_t descriptor, const void* buffer, uint32_t count);
// Returns the new offset, or -1.
int32_t DosSeek(int16_t descriptor, int32_t offset, int origin);
// Returns the file's length, or -1.
int32_t DosFileLength(int16_t descriptor);
// 0 on success. The descriptor is released even when the host reports a failure.
int16_t DosClose(int16_t descriptor);

struct DosStream;

// Modes: "rb" (existing file, read), "wb" (create or truncate, write), "ab" (create when
// missing, every write at the end), "rb+" and "rb+w" (existing file, read and write, never
// truncated). Null when the file cannot be opened.
DosStream* StreamOpen(const char* path, const char* mode);
// fread/fwrite semantics: the number of whole items moved.
size_t StreamRead(void* buffer, size_t size, size_t count, DosStream* stream);
size_t StreamWrite(const void* buffer, size_t size, size_t count, DosStream* stream);
// The next byte as 0..255, or kStreamEof.
int StreamGetc(DosStream* stream);
// 0 on success.
int StreamSeek(DosStream* stream, int32_t offset, int origin);
// Back to offset 0, clearing the end-of-file and error state.
void StreamRewind(DosStream* stream);
bool StreamAtEnd(DosStream* stream);
// Hands what the stream holds to the host: 0 on success.
int StreamFlush(DosStream* stream);
// Flushes and waits until the host has the data on its storage (fsync): 0 on success.
int StreamSync(DosStream* stream);
// 0 only when the last flush and the close both succeeded, so a write counts as done only
// once its data reached the file. The stream is released whatever the result.
int StreamClose(DosStream* stream);

// ---- New files that replace a whole file, and what killed runs left of them ----

// Creates a new file beside besidePath, in the same directory as spelled there: the base
// of besidePath's file name (cut at its last '.') with the first of the extensions ".$00"
// to ".$99" that names no existing entry, created exclusively and opened as "wb" would, and
// held under an exclusive lock until it is closed, so that a cleanup tells it from what a
// killed run left (DosRemoveLeftoverIn). The new file's path (the directory as spelled, then
// the new name) goes into createdPath. Null when no such file can be made, the host refuses
// its lock, or its path does not fit in capacity bytes.
DosStream* StreamCreateTemporary(const char* besidePath, char* createdPath, size_t capacity);
// The path of candidate index (0 to kDosTemporaryNames - 1) of StreamCreateTemporary beside
// besidePath, so that a caller can find what an earlier, killed run left there. False when
// there is none or it does not fit in capacity bytes.
constexpr int kDosTemporaryNames = 100;
bool DosTemporaryPath(const char* besidePath, int index, char* path, size_t capacity);
// Calls each with the path (spelled as DosTemporaryPath spells it) of every ordinary file
// that stands under one of besidePath's temporary names as StreamCreateTemporary spells
// them, so that a caller can clear away what killed runs left. The folder is found once and
// each name costs one query, however large the folder (so an entry that differs from those
// names in letter case alone is not found). 0 on success (also when besidePath has no such
// names), -1 when its folder cannot be found.
using DosTemporaryEach = void (*)(const char* path, void* context);
int DosFindTemporaries(const char* besidePath, DosTemporaryEach each, void* context);

// Creates the new file of a whole-file replacement beside besidePath: where the file system
// can, a file with no name at all (the host's O_TMPFILE), so that a kill leaves nothing
// behind, and createdPath gets the empty text; elsewhere as StreamCreateTemporary does,
// createdPath getting its name. Either is held under an exclusive lock from the start, the
// temporary name it may pass through on its way into place included. One Open for the
// fault seam. Null when neither can be made.
DosStream* StreamCreateNew(const char* besidePath, char* createdPath, size_t capacity);
// Puts the complete file of StreamCreateNew (its stream, still open, and createdPath) at
// existingPath in one step: an unnamed file gets that name, or, when an ordinary file is
// there, takes its place through a temporary name and the host's rename; a named one moves
// there as DosReplaceFile moves it. One Replace for the fault seam. 0 on success.
int StreamPutInPlace(DosStream* stream, const char* createdPath, const char* existingPath);
// Gives the new file on stream its length at once without writing it (the host's
// posix_fallocate), so that a full disk shows before anything is written: 0 when reserved,
// kDosReserveUnsupported where the file system cannot reserve (the caller writes the
// length instead), -1 when there is no room. One Write for the fault seam.
constexpr int kDosReserveUnsupported = 1;
int StreamReserve(DosStream* stream, uint32_t length);

// 0 on success; fails when the new name exists already or the old one does not.
int DosRename(const char* oldPath, const char* newPath);
// Moves the ordinary file newPath over existingPath in one step (the host's rename), the
// only call that may replace a file. existingPath is matched by the host rules, so a
// different letter case reaches the existing file and its stored name is kept; when no
// entry matches, the file takes existingPath's spelling. 0 on success; fails when the
// target is anything but an ordinary file or a new ordinary name.
int DosReplaceFile(const char* newPath, const char* existingPath);
// 0 on success.
int DosRemove(const char* path);
// Cuts an ordinary file back to length bytes: 0 on success; fails for a negative length
// or one beyond the file's end, which would add bytes.
int DosTruncate(const char* path, int32_t length);
// The length of an ordinary file, or -1 (also when longer than INT32_MAX).
int32_t DosFileLengthByPath(const char* path);
// Whether both paths name one existing ordinary file (the same device and inode), however
// they reach it: another letter case, a relative path, a symbolic or a hard link.
bool DosSameFile(const char* a, const char* b);

// Find-first attribute bits; with a mask of 0 only ordinary files match.
constexpr uint8_t kDosAttrReadOnly = 0x01;
constexpr uint8_t kDosAttrHidden = 0x02;
constexpr uint8_t kDosAttrSystem = 0x04;
constexpr uint8_t kDosAttrDirectory = 0x10;

constexpr size_t kDosNameCapacity = 256;  // a host file name and its terminator

struct DosFindData {
    uint8_t attributes;
    uint32_t size;
    char name[kDosNameCapacity];  // as the file system stores it, without directory
};

// 0 when an entry matches the path's last component; no wildcards.
int DosFindFirst(const char* path, uint8_t attributeMask, DosFindData* found);

// Whether a path names an existing ordinary file, as DosFindFirst with a mask of 0.
bool DosIsOrdinaryFile(const char* path);

// Lists a folder once for a run over all of it: calls each with every entry but "." and
// "..", as DosFindFirst would describe it, in byte order of names. From then on this
// process matches a name in that folder that has no exact entry against this listing
// instead of reading the folder again, so a run over thousands of files reads it once (an
// entry that another program adds later in another letter case goes unseen). 0 on success.
using DosListEach = void (*)(const DosFindData& entry, void* context);
int DosListFolder(const char* folder, DosListEach each, void* context);

// What lets an edit land whole: file identity, locks, links, rights, modes and durable
// folders. The fault seam counts locks, mode copies and folder syncs, not the queries.

// The device and inode an ordinary file resolves to, whatever path or descriptor reaches it.
struct DosFileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const DosFileIdentity&) const = default;
};
// False when path names no ordinary file (or the descriptor is closed).
bool DosIdentifyFile(const char* path, DosFileIdentity* identity);
bool DosIdentifyDescriptor(int16_t descriptor, DosFileIdentity* identity);
bool DosIdentifyStream(DosStream* stream, DosFileIdentity* identity);
// The length of the file open on stream, every byte written included, or -1 (also when
// longer than INT32_MAX).
int32_t StreamLength(DosStream* stream);

// Advisory locks on a whole open file (open-file-description locks: two opens conflict even
// in one process). A shared lock needs the file open for reading, an exclusive one open for
// writing ("rb+", kDosReadWrite). A lock held elsewhere is tried again for up to
// kDosLockWaitMilliseconds and then refused (-1); taking a lock of the other kind on the same
// open changes the one held. It is released when the descriptor or stream is closed. 0 on
// success.
constexpr int kDosLockShared = 0;
constexpr int kDosLockExclusive = 1;
constexpr int kDosLockWaitMilliseconds = 2000;
int DosLock(int16_t descriptor, int kind);
int StreamLock(DosStream* stream, int kind);

// The absolute host path of the ordinary file that path leads to once every symbolic link on
// the way is followed (path's components matched by the host rules), so that an edit works
// beside the real file and a link stays a link. False when there is no such file or the
// path does not fit in capacity bytes.
bool DosResolveLinks(const char* path, char* resolved, size_t capacity);
// The same for a path whose last symbolic link may lead nowhere now (its file was moved
// aside): the absolute host path where that link leads, whether or not anything stands
// there, or where path itself stands when it is no link. False when no entry matches path
// or the result does not fit in capacity bytes.
bool DosLinkDestination(const char* path, char* destination, size_t capacity);

// Whether this user may write the ordinary file at path (the effective ids, as the host
// checks them, so the superuser may), and whether they may create, rename and remove entries
// in the folder that holds path (which need not exist yet), a sticky folder's rule included.
bool DosMayWriteFile(const char* path);
bool DosMayChangeFolder(const char* path);

// Gives the file open on stream the permission bits of the ordinary file at modelPath, so a
// rewritten file keeps the mode of the one it replaces. 0 on success.
int StreamCopyMode(DosStream* stream, const char* modelPath);

// Waits until the entries of the folder that holds path (creates, renames, removes) are on
// storage, as a rename or remove is durable only then. 0 on success.
int DosSyncFolder(const char* path);

// ---- A folder of many new files: opened once, each file made and named relative to it ----
// (so that a run writing thousands of files resolves the folder's path once. Names here are
// single entries of the folder, taken as stored: the caller matches letter case, e.g.
// against the folder's listing. Opens, closes, creates, names, renames, replaces, removes,
// mode copies and syncs are counted by the fault seam as the calls of those kinds above; the
// listing and the queries are not.)
struct DosFolder;

// Opens the folder at path (matched by the host rules; "" is the current folder), first
// making it when it is missing and create is set (the folders above it must exist): 0 with
// *folder set, kDosFolderMissing when it is missing and create is not set, else the host's
// error number, for a message.
constexpr int kDosFolderMissing = -1;
int DosOpenFolder(const char* path, bool create, DosFolder** folder);
// Opens the folder name inside parent as DosOpenFolder does, but never through a symbolic
// link: a link standing there, or anything but a folder, gives kDosNotAFolder, so that a
// run writes only into folders that are what they seem.
constexpr int kDosNotAFolder = -2;
int DosOpenFolderIn(DosFolder* parent, const char* name, bool create, DosFolder** folder);
// 0 on success; the folder is released whatever the result.
int DosCloseFolder(DosFolder* folder);
// Calls each with the stored name of every entry but "." and "..", in the folder's own order.
// 0 on success. The first listing of a folder that DosOpenFolderIn made has no entries, as it
// had none when made; a name another program takes there meanwhile is still refused.
using DosListName = void (*)(const char* name, void* context);
int DosListFolderNames(DosFolder* folder, DosListName each, void* context);

// A new file in folder with no name at all (the host's O_TMPFILE), so that a kill leaves
// nothing behind, opened as "wb" would; null where the file system cannot make one.
DosStream* StreamCreateUnnamedIn(DosFolder* folder);
// A new ordinary file name in folder, created exclusively and opened as "wb" would; null when
// an entry of that name exists or it cannot be made. The stream holds an exclusive lock on
// the file until it is closed, which tells a run still writing it from one that was killed.
DosStream* StreamCreateIn(DosFolder* folder, const char* name);
// Opens the ordinary file name in folder as "rb" would, never through a link; null when
// there is none. One Open.
DosStream* StreamOpenIn(DosFolder* folder, const char* name);
// Removes the temporary file name that an earlier run made in folder, only once it can take
// the file's lock without waiting, and, with isLeftover, only when isLeftover accepts the
// file, read from its start under that lock: 0, kDosFileHeld when a run still going holds it
// (it stays), or -1 (it stays too). Every program clears what killed runs left by this one
// call, so that none ever removes the unfinished file of a run still going. One Remove.
constexpr int kDosFileHeld = 2;
using DosLeftoverCheck = bool (*)(DosStream* stream);
int DosRemoveLeftoverIn(DosFolder* folder, const char* name, DosLeftoverCheck isLeftover = nullptr);
// Gives the unnamed file of StreamCreateUnnamedIn its name in folder, never replacing an
// entry: 0, or kDosNameTaken when an entry has that name, or -1. One Rename.
constexpr int kDosNameTaken = 1;
int StreamNameIn(DosStream* stream, DosFolder* folder, const char* name);
// Renames oldName to the new ordinary name newName in folder, never replacing an entry:
// 0, kDosNameTaken or -1.
int DosRenameIn(DosFolder* folder, const char* oldName, const char* newName);
// Moves the ordinary file newName over the ordinary file existingName (or to that new name)
// in one step, the host's rename. 0 on success.
int DosReplaceFileIn(DosFolder* folder, const char* newName, const char* existingName);
// Removes the ordinary file name in folder: 0 on success.
int DosRemoveIn(DosFolder* folder, const char* name);
// Whether name in folder is an ordinary file, and one this user may write (as
// DosMayWriteFile asks).
bool DosIsOrdinaryFileIn(DosFolder* folder, const char* name);
bool DosMayWriteFileIn(DosFolder* folder, const char* name);
// Gives the file open on stream the permission bits of the ordinary file modelName in folder.
int StreamCopyModeIn(DosStream* stream, DosFolder* folder, const char* modelName);
// Waits until every file written into the folder, and the folder's entries, are on storage
// (one sync of the whole file system, then the folder's): 0 on success. Two Syncs, the
// file system's and the folder's.
int DosSyncFolderFiles(DosFolder* folder);

// ---- Syncs that many folders owe, made together ----
// (so that a worker of a folder run waits for storage once for all the libraries it wrote,
// not once for each. The fault seam counts a Sync for each file system sync this process
// makes, then one for each folder: a folder added for several jobs is synced once, and its
// result is each job's.)
struct DosSyncSet;
// A board that the processes of one run share, in memory each of them maps (MAP_SHARED), so
// that a sync of a file system that one of them makes covers the folders the others wrote
// before it began: a set that owes a folder on the board waits for such a sync, or makes it.
// A process killed while it makes one leaves the board usable by the others, and covers none.
struct DosSyncBoard;
size_t DosSyncBoardSize();
// Starts a board in memory of DosSyncBoardSize() bytes, aligned as a pointer is: null when the
// host cannot share one (the sets then sync alone).
DosSyncBoard* DosStartSyncBoard(void* memory);
void DosEndSyncBoard(DosSyncBoard* board);
// A set of its own (board null), or one whose file systems' syncs are shared on board.
DosSyncSet* DosNewSyncSet(DosSyncBoard* board = nullptr);
// Adds folder, under a descriptor of its own so that folder may be closed before the set is
// synced: 0, or -1 when it cannot be kept (the caller then syncs it itself). Whatever was
// written into it before this call is what the set's sync covers.
int DosOweFolderSync(DosSyncSet* set, DosFolder* folder);
// How many folders were added since the set was last synced.
size_t DosOwedFolderSyncs(const DosSyncSet* set);
// Puts everything written into the folders on storage, with their entries: one sync of each
// file system they lie on, then each folder's own, once however often it was added; then
// calls each(index, result, context) for every folder in the order they were added (result 0
// when synced, else -1, right after the call that failed for it, so that DosFailureText
// names its reason) and empties the set.
using DosSyncedEach = void (*)(size_t index, int result, void* context);
void DosSyncOwed(DosSyncSet* set, DosSyncedEach each, void* context);
// The same in two steps, for writers that name their files only once their data is on
// storage: first the file systems' syncs, which call each(index, result, context) for every
// folder (0 when the data written into it is on storage, else -1 with its reason), then,
// once the callers have named their files, the folders' own syncs, which call each as
// DosSyncOwed does (a folder whose data failed fails again, with the same reason) and empty
// the set. DosSyncOwedFolders makes the file systems' syncs first when they were not made.
// A file that a replace between the two steps puts a new one over keeps its space until the
// folders' syncs have ended, so that freeing it holds up no other process's renames there.
void DosSyncOwedFileSystems(DosSyncSet* set, DosSyncedEach each, void* context);
void DosSyncOwedFolders(DosSyncSet* set, DosSyncedEach each, void* context);
// As DosSyncOwedFileSystems, but without waiting for another process's sync: false, with
// nothing done, when the set's folders wait for a sync of a file system that another process
// of the board is making now (a later call makes it or finds it made).
bool DosTrySyncOwedFileSystems(DosSyncSet* set, DosSyncedEach each, void* context);
// Whether every folder of the set is covered by a sync of its file system that another
// process of the board made since it was owed (so that syncing the set waits for none).
bool DosOwedSyncsCovered(const DosSyncSet* set);
void DosFreeSyncSet(DosSyncSet* set);
