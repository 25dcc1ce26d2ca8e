// Save to Library: whatever the source format, the bare 572-byte picture goes to the end of
// the target .DAT file and its 16-byte name to the end of the .NAM file, after the pair is
// put in step. A save that fails is taken back, so every picture keeps its own name.
#include "editing/save_to_library.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/names_table.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/append_pictures.h"
#include "core/file_exists.h"
#include "core/is_bilingual_library.h"
#include "core/library_formats.h"
#include "core/path_rules.h"
#include "editing/bilingual_refusal.h"
#include "editing/hold_shown_library.h"
#include "editing/message_text.h"
#include "library/file_dialog.h"
#include "library/path_too_long.h"
#include "library/save_export_refusal.h"
#include "platform/dos.h"

namespace {

struct SaveTargets {
    char names[kPathCapacity];  // also receives the chosen path first
    char data[kPathCapacity];
};

// Whatever extension was chosen or typed, the targets are the base's .DAT and .NAM. False
// when either would not fit the path buffers.
bool DeriveTargets(SaveTargets& targets) {
    const size_t baseLength = PathBaseLength(targets.names);
    const LibraryFormatEntry& entry = FormatEntry(kEditableLibraryFormat);
    return BuildPath(targets.data, kPathCapacity, targets.names, baseLength, entry.dataExtension) &&
           BuildPath(targets.names, kPathCapacity, targets.names, baseLength, entry.namesExtension);
}

// The open library's own pair, also when the chosen path reaches it through another
// spelling: another letter case, a relative path or a link.
bool TargetsOpenLibrary(const SaveTargets& targets) {
    return SameTextIgnoringAsciiCase(targets.names, gLibrary.namesPath) ||
           DosSameFile(targets.names, gLibrary.namesPath) ||
           DosSameFile(targets.data, gLibrary.dataPath);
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

// Why the target cannot take the picture; the names file's fullness keeps its own wording.
const char* RefusalReason(AppendRefusal refusal) {
    switch (refusal) {
        case AppendRefusal::FileNotWritable:
            return "You may not write to this file.";
        case AppendRefusal::FolderNotWritable:
            return "You may not create files in its folder.";
        case AppendRefusal::Busy:
            return "Another program is changing this library; try again when it ends.";
        case AppendRefusal::Changed:
            return "Another program replaced this file just now; try again.";
        case AppendRefusal::Exists:
            return "A library stands there already.";
        case AppendRefusal::Interrupted:
        case AppendRefusal::Full:
        case AppendRefusal::None:
            break;
    }
    return "The library is full: its names file holds the most pictures a library can have.";
}

// What settling a killed append's remains said, as a sentence of its own.
void AppendSettleLine(char* text, size_t size, const AppendResult& result, const char* before) {
    if (result.settle == AppendSettle::None) return;
    char line[kEditMessageSize];
    const size_t start = std::strlen(before);
    std::snprintf(line, sizeof line, "%s", before);
    DescribeAppendSettle(result.settle, result.settled, line + start, sizeof line - start);
    if (start == 0) line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    AppendToMessage(text, size, "%s.", line);
}

void ShowRefusal(HWND window, const AppendResult& result) {
    // Files under a delete's backup names: strays, a delete cut short or one running, each
    // told in the words Del and Change Text use.
    if (result.deleteBackup[0] != '\0') {
        char action[kPathCapacity + 16];
        std::snprintf(action, sizeof action, "save to %s", result.file);
        ShowBackupsRefusal(window, action, result.deleteBackups, result.deleteFiles);
        return;
    }
    char text[kEditMessageSize] = {};
    AppendToMessage(text, sizeof text, "Unable to save to %s.\n", result.file);
    if (result.refusal == AppendRefusal::Interrupted) {
        AppendSettleLine(text, sizeof text, result, "");
    } else {
        AppendToMessage(text, sizeof text, "%s", RefusalReason(result.refusal));
    }
    MessageBox(window, text, kDefaultCaption, MB_ICONHAND | MB_OK);
}

// One line of the evening, counted in words: "1 picture without a name got an empty name."
// or "3 pictures without a name got empty names.".
void AppendCountLine(char* text, size_t size, uint32_t count, const char* one, const char* many) {
    char line[kEditMessageSize];
    std::snprintf(line, sizeof line, "\n%u %s", static_cast<unsigned>(count),
                  count == 1 ? one : many);
    AppendToMessage(text, size, "%s", line);
}

// What evening the target took before the picture went in, so that its pictures and names
// pair up as they did on the screen.
void AppendEvening(char* text, size_t size, const AppendResult& result) {
    if (!WasEvened(result)) return;
    AppendToMessage(text, size, "%s", "\nIts pictures and names were out of step. First:");
    if (result.pictureCompleted) {
        AppendToMessage(text, size, "%s", "\nAn unfinished last picture was completed in white.");
    }
    if (result.nameCompleted) {
        AppendToMessage(text, size, "%s", "\nAn unfinished last name was completed.");
    }
    if (result.emptyNames != 0) {
        AppendCountLine(text, size, result.emptyNames,
                        "picture without a name got an empty name.",
                        "pictures without a name got empty names.");
    }
    if (result.whitePictures != 0) {
        AppendCountLine(text, size, result.whitePictures,
                        "name without a picture got a white picture.",
                        "names without a picture got white pictures.");
    }
    if (result.strayNameBytes != 0) {
        AppendCountLine(text, size, result.strayNameBytes,
                        "stray byte after the last name, naming no picture, gave way.",
                        "stray bytes after the last name, naming no picture, gave way.");
    }
}

void ShowResult(HWND window, const SaveTargets& targets, const AppendResult& result) {
    char text[kEditMessageSize] = {};
    if (result.outcome == AppendOutcome::Appended) {
        AppendToMessage(text, sizeof text, "File %s Successfully saved.", targets.data);
        AppendSettleLine(text, sizeof text, result, "\nFirst, ");
        AppendEvening(text, sizeof text, result);
        MessageBox(window, text, kDefaultCaption, MB_ICONINFORMATION | MB_OK);
        return;
    }
    if (result.outcome == AppendOutcome::Refused) {
        ShowRefusal(window, result);
        return;
    }
    AppendToMessage(text, sizeof text, "Unable to save file %s.", targets.data);
    // The failing call's own reason: a full disk only when the system says so.
    if (result.failure.noRoom) {
        AppendToMessage(text, sizeof text, "%s", "\nThe disk is full.");
    } else if (result.failure.text[0] != '\0') {
        AppendToMessage(text, sizeof text, "\nThe system says: %s.", result.failure.text);
    }
    AppendSettleLine(text, sizeof text, result, "\nFirst, ");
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
    // The guard looks at the path exactly as chosen, and at the file it leads to: a bare
    // PICLIST names PICLIST.DAT.
    if (IsBilingualLibrary(targets.names) == 1) {
        ShowBilingualRefusal(window);
        return 0;
    }
    if (!DeriveTargets(targets)) {
        ShowPathTooLong(window, targets.names);
        return 0;
    }
    if (IsBilingualLibrary(targets.data) == 1) {
        ShowBilingualRefusal(window);
        return 0;
    }
    if (TargetsOpenLibrary(targets)) {
        MessageBox(window, "Cannot append to current file.", kDefaultCaption, MB_ICONHAND | MB_OK);
        return 0;
    }
    // Refused before the question, so the user is not asked about a save that cannot be.
    const AppendResult check = CheckAppendTargets(targets.data, targets.names, 1);
    if (check.outcome == AppendOutcome::Refused) {
        ShowRefusal(window, check);
        return 0;
    }
    // Only the names file is looked at: a .DAT file alone is appended to without a question.
    if (FileExists(targets.names, nullptr) == 1 &&
        MessageBox(window, "File Already Exists.\nAppend?", kDefaultCaption,
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return 0;
    }
    BYTE name[kNameRecordSize];
    CurrentNameRecord(name);
    ShowResult(window, targets, AppendPictures(targets.data, targets.names, gRawPicture, name, 1));
    return 0;
}
