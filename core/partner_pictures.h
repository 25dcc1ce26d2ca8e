// Reading the pictures of a .GPH file from a stream: the signature and the
// preamble, then each picture's 24-byte header and rows, by the rules the viewer shows them by.
#pragma once

#include <cstdint>

#include "core/read_library_pictures.h"
#include "platform/dos.h"
#include "platform/windows.h"

// What each read gives: the file is no .GPH file (or holds no picture the viewer
// takes) only when its bytes say so; a read that fails is told apart from the file's end.
constexpr int16_t kPartnerReadFailed = -1;
constexpr int16_t kPartnerRefused = 0;
constexpr int16_t kPartnerReadDone = 1;
constexpr int16_t kPartnerEnd = 2;  // fewer bytes than a header are left: no further picture

// kPartnerReadDone when the signature matches and a 0x1A byte follows it (the stream then
// stands after it), kPartnerRefused when not, kPartnerReadFailed when the file cannot be read.
int16_t ReadPartnerPreamble(DosStream* stream);

// The picture the stream stands at: its header into header (partner_header::kSize bytes),
// its name zero-terminated there, and its rows into rows (kRawPictureBufferSize bytes).
// kPartnerRefused for an unknown picture type, one too large for the display bitmap, or rows
// cut short by the end of the file; kPartnerEnd when no header is left.
int16_t ReadPartnerPicture(DosStream* stream, BYTE* header, BYTE* rows);

// Whether the viewer takes the picture whose header this is: an uncompressed one that the
// display bitmap holds doubled in height.
bool IsPartnerPictureShown(const BYTE* header);

// The stored size of the picture whose header has been read.
uint32_t PartnerRows(const BYTE* header);
uint32_t PartnerBytesPerRow(const BYTE* header);

// The .GPH reader in the table of formats, for a reading whose path is set: the pictures of
// the file, handed on after a first pass that counts them up to the end or the first picture
// the viewer refuses.
LibraryRead ReadPartnerLibrary(PictureSink sink, void* context, LibraryReading& reading);
