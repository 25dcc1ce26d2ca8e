// The small-picture record and the 16-byte name record, written once for every reader and
// writer; how each format frames them is in the core's table of formats.
//
// All offsets are bytes from the start of a file; records stand back to back.
#pragma once

#include <cstddef>
#include <cstdint>

// One small picture: 88 x 52 one-bit pixels, top row first, bit 7 leftmost, a set bit black.
constexpr uint32_t kSmallPictureWidth = 88;
constexpr uint32_t kSmallPictureHeight = 52;
constexpr uint32_t kSmallPictureRowBytes = kSmallPictureWidth / 8;
constexpr uint32_t kSmallPictureSize = kSmallPictureRowBytes * kSmallPictureHeight;
static_assert(kSmallPictureSize == 572);

// One name record: up to 16 bytes of text, padded at its end.
constexpr uint32_t kNameRecordSize = 16;

// The longest names file whose length fits the table's 16-bit length; a longer one is refused.
constexpr int32_t kMaxNamesFileLength = 0xFFFF;

// A name as text: at most one record's bytes and a terminator.
constexpr size_t kPictureNameSize = kNameRecordSize + 1;

// Where name record i starts in a names file or in the names table.
constexpr uint32_t NameRecordOffset(uint32_t index) { return kNameRecordSize * index; }
