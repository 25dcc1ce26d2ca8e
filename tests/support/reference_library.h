// What the program must show for a library's files, worked out from their bytes alone: each
// picture in stepping order with its number, name and pixels, the message that refuses the
// library, and the message of the step that cannot go on. The oracle of the fault sweep and
// the fuzz targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/library_state.h"
#include "tests/support/library_files.h"

// One picture as it must appear: stored rows of bytesPerRow bytes, top row first, shown
// with every row doubled, and every pixel doubled sideways too for a small picture.
struct ExpectedPicture {
    int number;        // drawn above a small picture as "Picture #<number>"; -1 for PrintPartner
    std::string name;  // the text drawn as its name
    int rows;
    int bytesPerRow;
    bool doubledSideways;
    Bytes stored;

    int DisplayWidth() const { return 8 * bytesPerRow * (doubledSideways ? 2 : 1); }
    int DisplayHeight() const { return 2 * rows; }
    // Display row y, counted from the top: DisplayWidth() bytes, 1 for black and 0 for white.
    std::vector<uint8_t> DisplayRow(int y) const;
};

struct ReferenceLibrary {
    std::string dataPath;  // as the program derives them
    std::string namesPath;
    std::string refusal;  // the message that refuses to open it; empty when it opens
    std::vector<ExpectedPicture> pictures;  // in stepping order
    // The message of the step after the last picture; empty when that step starts over.
    std::string failureAfterLast;
};

// A small-picture library of format with these files' bytes.
ReferenceLibrary ReferenceSmallLibrary(LibraryFormat format, const std::string& dataPath,
                                       const std::string& namesPath, const Bytes& data,
                                       const Bytes& names);
// A PrintPartner library of this file's bytes.
ReferenceLibrary ReferencePartnerLibrary(const std::string& path, const Bytes& file);
