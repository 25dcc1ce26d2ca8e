// Trimming the padding off the name records as they are loaded, and handing out one
// picture's name as text without reading past its record or the table.
#include "common/names_table.h"

#include <cstring>

#include "common/library_state.h"

namespace {

// Old libraries pad with spaces, control bytes or bytes of the upper half; the signed test
// counts all of them as blanks.
bool IsPadding(BYTE b) { return static_cast<int8_t>(b) <= ' '; }

}  // namespace

bool AllocateNamesTable(uint16_t length) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, length == 0 ? 1 : length);
    if (block == nullptr) {
        return false;
    }
    BYTE* table = static_cast<BYTE*>(GlobalLock(block));
    if (table == nullptr) {
        GlobalFree(block);
        return false;
    }
    gLibrary.namesBlock = block;
    gLibrary.namesTable = table;
    return true;
}

void FreeNamesTable() {
    if (gLibrary.namesBlock == nullptr) {
        return;
    }
    GlobalUnlock(gLibrary.namesBlock);
    GlobalFree(gLibrary.namesBlock);
    gLibrary.namesBlock = nullptr;
    gLibrary.namesTable = nullptr;
}

void TrimNameRecord(BYTE* record) {
    for (size_t i = kNameRecordSize; i > 0 && IsPadding(record[i - 1]); --i) {
        record[i - 1] = 0;
    }
}

void TrimNamesTable(BYTE* table, uint16_t recordCount) {
    for (uint16_t i = 0; i < recordCount; ++i) {
        TrimNameRecord(table + NameRecordOffset(i));
    }
}

const char* PictureName(uint16_t index, char* out) {
    std::memset(out, 0, kPictureNameSize);
    // Only counted records are names: with none, not even record 0 is read.
    if (index >= gLibrary.pictureCount) {
        return out;
    }
    std::memcpy(out, gLibrary.namesTable + NameRecordOffset(index), kNameRecordSize);
    return out;
}
