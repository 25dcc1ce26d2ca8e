// DOS-style file services on the host file system: descriptors, buffered binary streams,
// rename, remove and find-first, all in binary mode.
//
// Host rules: '/', '\' and ':' all separate path components; a component is matched to an
// existing entry without regard to ASCII letter case (an exact match wins); a rename never
// replaces an existing file; only a regular file whose name does not begin with '.' is an
// ordinary file. Descriptors are 16-bit and -1 when closed; streams are null when closed.
#pragma once

#include <cstddef>
#include <cstdint>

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
int StreamClose(DosStream* stream);

// 0 on success; fails when the new name exists already or the old one does not.
int DosRename(const char* oldPath, const char* newPath);
// 0 on success.
int DosRemove(const char* path);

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
