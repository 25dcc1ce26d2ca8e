// Trimming the padding off stored name records. Calls nothing of the desktop, so that the
// command-line programs can use it.
#include "core/name_trimming.h"

#include <cstddef>

#include "common/picture_records.h"

namespace {

// Old libraries pad with spaces, control bytes or bytes of the upper half; the signed test
// counts all of them as blanks.
bool IsPadding(BYTE b) { return static_cast<int8_t>(b) <= ' '; }

}  // namespace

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
