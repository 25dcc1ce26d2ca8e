// Change Text: the typed name becomes the current picture's 16-byte name record, in memory
// and at its own offset in the .NAM, .PNM or .SDR file, whose records all share one layout,
// once the library's files are held and shown to be those of the picture on screen.
#include "editing/change_text.h"

#include <cstring>

#include "common/library_state.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/is_bilingual_library.h"
#include "core/name_trimming.h"
#include "core/read_whole.h"
#include "editing/bilingual_refusal.h"
#include "editing/hold_shown_library.h"
#include "editing/lesson_plan_refusal.h"
#include "editing/text_entry_proc.h"
#include "library/save_export_refusal.h"
#include "library/show_file_message.h"
#include "platform/dos.h"

namespace {

const char* const kTextEntryTemplate = "TextEntryBox";
const char* const kAction = "change the name";

void ShowTextRefusal(HWND window) {
    ShowLessonPlanRefusal(window,
                          "Sorry... You cannot enter text until you load a library that uses "
                          "the small picture format (88 x 52 \"Old PrintShop\", \"New "
                          "PrintShop\" or \"Old PrintMaster\" graphics).",
                          "let you create");
}

// The typed text, at most 15 characters, followed by zeros up to the record's end, so
// that the record always ends in at least one zero byte.
void MakeNameRecord(char* text) {
    text[kNameRecordSize - 1] = '\0';
    const size_t length = std::strlen(text);
    std::memset(text + length, 0, kNameRecordSize - length);
}

// Written through the held names file; a write counts only once its data reached the file.
bool WriteNameRecord(HeldLibrary& held, const char* record) {
    const int32_t offset = static_cast<int32_t>(NameRecordOffset(gLibrary.currentIndex));
    const bool written = StreamSeek(held.names, offset, kSeekSet) == 0 &&
                         StreamWrite(record, 1, kNameRecordSize, held.names) == kNameRecordSize &&
                         StreamSync(held.names) == 0;
    const bool closed = StreamClose(held.names) == 0;
    held.names = nullptr;
    return closed && written;
}

// After a failed write the table takes the record the names file holds (trimmed as loading
// trims it), whether the write reached it or not, so that the screen shows the name stored
// and a later edit finds table and file agreeing; when the file cannot be read, the record
// that the hold found there before the write.
void TakeStoredName(const BYTE* before) {
    BYTE* entry = gLibrary.namesTable + NameRecordOffset(gLibrary.currentIndex);
    BYTE stored[kNameRecordSize];
    const int32_t offset = static_cast<int32_t>(NameRecordOffset(gLibrary.currentIndex));
    DosStream* names = StreamOpen(gLibrary.namesPath, "rb");
    const bool read = names != nullptr && StreamSeek(names, offset, kSeekSet) == 0 &&
                      ReadWhole(names, stored, kNameRecordSize) == kNameRecordSize;
    if (names != nullptr) StreamClose(names);
    if (!read) {
        std::memcpy(entry, before, kNameRecordSize);
        return;
    }
    TrimNameRecord(stored);
    std::memcpy(entry, stored, kNameRecordSize);
}

}  // namespace

int16_t ChangeText(HWND window) {
    if (!SmallPictureLibraryLoaded()) {
        ShowTextRefusal(window);
        return 0;
    }
    if (IsBilingualLibrary(gLibrary.dataPath) == 1) {
        ShowBilingualRefusal(window);
        return 0;
    }
    // A names file shorter than one record names no picture; the table has nowhere to put
    // the name.
    if (gLibrary.currentIndex >= gLibrary.pictureCount) {
        ShowFileMessage(window,
                        "Unable to change the name: %s holds no name record for this picture.",
                        gLibrary.namesPath);
        return 0;
    }

    // Refused before the dialog, so the user does not type a name that cannot be saved.
    if (RefusedBesideDeleteBackups(window, kAction, gLibrary.dataPath)) return 0;
    const HeldLibrary rights = CheckEditRights(false);
    if (rights.refusal != HoldRefusal::None) {
        ShowHoldRefusal(window, kAction, rights);
        return 0;
    }

    const DLGPROC procedure = MakeProcInstance(TextEntryProc, gInstance);
    const int16_t result = DialogBox(gInstance, kTextEntryTemplate, window, procedure);
    bool saved = true;
    HeldLibrary held;
    if (result == 1 && gSharedText[0] != '\0') {
        // The name goes to the picture on screen or nowhere: the files are held and checked
        // only now, so the lock does not wait on the user's typing.
        held = HoldShownLibrary(false);
        if (held.refusal == HoldRefusal::None) {
            MakeNameRecord(gSharedText);
            BYTE* entry = gLibrary.namesTable + NameRecordOffset(gLibrary.currentIndex);
            BYTE before[kNameRecordSize];
            std::memcpy(before, entry, kNameRecordSize);
            std::memcpy(entry, gSharedText, kNameRecordSize);
            saved = WriteNameRecord(held, gSharedText);
            if (!saved) TakeStoredName(before);
            ReleaseLibrary(held);
        }
    }
    // The picture is painted again with the name from the table, whatever the dialog gave.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    FreeProcInstance(procedure);
    if (held.refusal != HoldRefusal::None) {
        ShowHoldRefusal(window, kAction, held);
    } else if (!saved) {
        ShowFileMessage(window,
                        "Unable to save the new name in %s.\nThe picture shows the name "
                        "the file holds.",
                        gLibrary.namesPath);
    }
    return 0;
}
