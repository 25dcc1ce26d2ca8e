// A work buffer, export header template and font of a test's own, made as the start-up makes the
// program's, for calling WriteContactSheet without the program's buffers.
#pragma once

#include <vector>

#include "common/buffers.h"
#include "core/write_contact_sheet.h"
#include "platform/windows.h"

struct OwnSheetBuffers {
    std::vector<BYTE> work = std::vector<BYTE>(kWorkBufferSize);
    std::vector<BYTE> headerTemplate = std::vector<BYTE>(kBitmapHeaderSize);
    const BYTE* font = nullptr;  // the test's own font, set before a sheet is written

    OwnSheetBuffers() { InitialiseDisplayHeader(headerTemplate.data()); }
    SheetBuffers Buffers() { return {work.data(), headerTemplate.data(), font}; }
};
