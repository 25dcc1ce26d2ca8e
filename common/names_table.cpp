// The open library's names table: its memory, and handing out one picture's name as text
// without reading past its record or the table.
#include "common/names_table.h"

#include <cstring>

#include "common/library_state.h"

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

const char* PictureName(uint16_t index, char* out) {
    std::memset(out, 0, kPictureNameSize);
    // Only counted records are names: with none, not even record 0 is read.
    if (index >= gLibrary.pictureCount) {
        return out;
    }
    std::memcpy(out, gLibrary.namesTable + NameRecordOffset(index), kNameRecordSize);
    return out;
}
