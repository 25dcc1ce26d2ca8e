// Save to Library: whatever the source format, the bare 572-byte picture goes to the end of
// the target .DAT file and its 16-byte name to the end of the .NAM file. A save that fails
// is taken back, so that every picture of the target keeps its own name.
#include "editing/save_to_library.h"

#include <cstdio>
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/names_table.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "editing/is_bilingual_library.h"
#include "editing/message_text.h"
#include "editing/save_export_refusal.h"
#include "library/file_dialog.h"
#include "library/path_rules.h"
#include "library/path_too_long.h"
#include "platform/dos.h"

namespace {

struct SaveTargets {
    char names[kPathCapacity];  // also receives the chosen path first
    char data[kPathCapacity];
};

// What the target files held before the save, to cut them back to after a failure.
struct TargetLengths {
    int32_t names;
    int32_t data;
};

struct SaveResult {
    bool saved;
    bool namesCutBack;
    bool dataCutBack;
};

// Whatever extension was chosen or typed, the targets are the base's .DAT and .NAM. False
// when either would not fit the path buffers.
bool DeriveTargets(SaveTargets& targets) {
    const size_t baseLength = PathBaseLength(targets.names);
    const LibraryExtensions& extensions = kLibraryExtensions[OldPrintShop];
    return BuildPath(targets.data, kPathCapacity, targets.names, baseLength, extensions.data) &&
           BuildPath(targets.names, kPathCapacity, targets.names, baseLength, extensions.names);
}

// The open library's own pair, also when the chosen path reaches it through another
// spelling: another letter case, a relative path or a link.
bool TargetsOpenLibrary(const SaveTargets& targets) {
    return SameTextIgnoringAsciiCase(targets.names, gLibrary.namesPath) ||
           DosSameFile(targets.names, gLibrary.namesPath) ||
           DosSameFile(targets.data, gLibrary.dataPath);
}

// One more record would make a names file too long to open as a library.
bool NamesFileFull(const char* namesPath) {
    return DosFileLengthByPath(namesPath) >
           kMaxNamesFileLength - static_cast<int32_t>(kNameRecordSize);
}

void ShowLibraryFull(HWND window, const char* namesPath) {
    char text[kEditMessageSize] = {};
    std::snprintf(text, sizeof text,
                  "Unable to save to %s.\nThe library is full: its names file holds the most "
                  "pictures a library can have.",
                  namesPath);
    MessageBox(window, text, kDefaultCaption, MB_ICONHAND | MB_OK);
}

// A file that is not there yet is created by the save, from nothing.
int32_t LengthBeforeSave(const char* path) {
    const int32_t length = DosFileLengthByPath(path);
    return length < 0 ? 0 : length;
}

// The current picture's name record; a picture that the names file does not name (a
// library of no whole name record) is saved with an empty name.
void CurrentNameRecord(BYTE* record) {
    std::memset(record, 0, kNameRecordSize);
    if (gLibrary.currentIndex < gLibrary.pictureCount) {
        std::memcpy(record, gLibrary.namesTable + NameRecordOffset(gLibrary.currentIndex),
                    kNameRecordSize);
    }
}

// The name follows only a picture written whole.
bool WriteRecords(DosStream* data, DosStream* names) {
    if (StreamWrite(gRawPicture, 1, kSmallPictureSize, data) != kSmallPictureSize) {
        return false;
    }
    BYTE name[kNameRecordSize];
    CurrentNameRecord(name);
    return StreamWrite(name, 1, kNameRecordSize, names) == kNameRecordSize;
}

SaveResult AppendToTargets(const SaveTargets& targets) {
    const TargetLengths before = {LengthBeforeSave(targets.names), LengthBeforeSave(targets.data)};
    DosStream* data = StreamOpen(targets.data, "ab");
    if (data == nullptr) {
        return {false, true, true};
    }
    DosStream* names = StreamOpen(targets.names, "ab");
    if (names == nullptr) {
        StreamClose(data);
        return {false, true, true};
    }
    const bool written = WriteRecords(data, names);
    // A write counts only once its data reached the file.
    const bool namesClosed = StreamClose(names) == 0;
    const bool dataClosed = StreamClose(data) == 0;
    if (written && namesClosed && dataClosed) {
        return {true, true, true};
    }
    return {false, DosTruncate(targets.names, before.names) == 0,
            DosTruncate(targets.data, before.data) == 0};
}

void ShowResult(HWND window, const SaveTargets& targets, const SaveResult& result) {
    char text[kEditMessageSize] = {};
    if (result.saved) {
        AppendToMessage(text, sizeof text, "File %s Successfully saved.", targets.data);
        MessageBox(window, text, kDefaultCaption, MB_ICONINFORMATION | MB_OK);
        return;
    }
    AppendToMessage(text, sizeof text, "Unable to save file %s.", targets.data);
    const char* const notCutBack = "\n%s could not be cut back to its length before the save.";
    if (!result.dataCutBack) AppendToMessage(text, sizeof text, notCutBack, targets.data);
    if (!result.namesCutBack) AppendToMessage(text, sizeof text, notCutBack, targets.names);
    if (!result.dataCutBack || !result.namesCutBack) {
        AppendToMessage(text, sizeof text, "%s", "\nIts pictures and names may no longer pair up.");
    }
    MessageBox(window, text, kDefaultCaption, MB_ICONHAND | MB_OK);
}

}  // namespace

int16_t SaveToLibrary(HWND window) {
    if (!SmallPictureLibraryLoaded()) {
        ShowSaveExportRefusal(window);
        return 0;
    }
    PrepareFileDialog(window, DatLibrary);
    if (GetOpenFileName(&gFileDialog) == 0) {
        return 0;
    }
    SaveTargets targets;
    const size_t chosenLength = strnlen(gDialogFileName, kPathCapacity - 1);
    std::memcpy(targets.names, gDialogFileName, chosenLength);
    targets.names[chosenLength] = '\0';
    // The guard looks at the path exactly as chosen.
    if (IsBilingualLibrary(targets.names) == 1) {
        ShowBilingualRefusal(window);
        return 0;
    }
    if (!DeriveTargets(targets)) {
        ShowPathTooLong(window, targets.names);
        return 0;
    }
    if (TargetsOpenLibrary(targets)) {
        MessageBox(window, "Cannot append to current file.", kDefaultCaption, MB_ICONHAND | MB_OK);
        return 0;
    }
    // Only the names file is looked at: a .DAT file alone is appended to without a question.
    if (FileExists(targets.names, nullptr) == 1) {
        if (NamesFileFull(targets.names)) {
            ShowLibraryFull(window, targets.names);
            return 0;
        }
        if (MessageBox(window, "File Already Exists.\nAppend?", kDefaultCaption,
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
            return 0;
        }
    }
    ShowResult(window, targets, AppendToTargets(targets));
    return 0;
}
