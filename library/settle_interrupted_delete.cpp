// The messages of an interrupted delete's recovery: what was finished or undone, or, when the
// files allowed no safe decision, where the pictures and their names are now.
#include "library/settle_interrupted_delete.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/program.h"

namespace {

// Room for the six paths a message may name and the text around them.
constexpr size_t kRecoveryMessageSize = 6 * kPathCapacity + 768;

struct Message {
    char text[kRecoveryMessageSize] = {};

    // Appends format with its arguments; what does not fit is left out, never overrun.
    [[gnu::format(printf, 2, 3)]] void Add(const char* format, ...) {
        const size_t used = strnlen(text, sizeof text - 1);
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text + used, sizeof text - used, format, arguments);
        va_end(arguments);
    }
};

// "X and Y", "X" or "Y" for the two files of which one or both stand.
void AddEither(Message& message, bool first, const char* firstPath, bool second,
               const char* secondPath) {
    if (first && second) {
        message.Add("%s and %s", firstPath, secondPath);
    } else {
        message.Add("%s", first ? firstPath : secondPath);
    }
}

void AddFinished(Message& message, const InterruptedDelete& files) {
    message.Add("%s", "The new library files were complete, so the delete was finished: the "
                      "library is as after the delete, without the deleted picture.\nRemoved ");
    AddEither(message, files.before.dataBackup, files.dataBackup, files.before.namesBackup,
              files.namesBackup);
    message.Add("%s", ".");
}

void AddUndone(Message& message, const InterruptedDelete& files) {
    message.Add("%s", "The new library files were not complete, so the delete was undone: the "
                      "library is as before the delete, with every picture.");
    if (files.before.namesBackup) {
        message.Add("\n%s is %s again.", files.namesBackup, files.names);
    }
    if (files.before.dataBackup) {
        message.Add("\n%s is %s again.", files.dataBackup, files.data);
    }
}

// Where the pictures and the names are, from the files that stand.
void AddWhereThePicturesAre(Message& message, const DeleteFilesStanding& standing,
                            const InterruptedDelete& files) {
    if (standing.data || standing.dataBackup) {
        message.Add("%s", "\nThe pictures are in ");
        AddEither(message, standing.data, files.data, standing.dataBackup, files.dataBackup);
        message.Add("%s", ".");
    }
    if (standing.names || standing.namesBackup) {
        message.Add("%s", "\nTheir names are in ");
        AddEither(message, standing.names, files.names, standing.namesBackup,
                  files.namesBackup);
        message.Add("%s", ".");
    }
}

}  // namespace

DeleteRecovery SettleInterruptedDelete(HWND owner, const char* libraryPath,
                                       InterruptedDelete* found) {
    InterruptedDelete own;
    InterruptedDelete& files = found != nullptr ? *found : own;
    const DeleteRecovery recovery = RecoverInterruptedDelete(libraryPath, &files);
    // Strays are no business of a load: the library opens as it stands.
    if (recovery == DeleteRecovery::None || recovery == DeleteRecovery::Stray) return recovery;

    Message message;
    UINT icon = MB_ICONINFORMATION;
    if (recovery == DeleteRecovery::Busy) {
        message.Add("Another program is changing this library; try again when it ends.\n\nIts "
                    "delete holds the files of %s and their backups, so nothing was changed.",
                    files.data);
        MessageBox(owner, message.text, kDefaultCaption, MB_ICONHAND | MB_OK);
        return recovery;
    }
    message.Add("An earlier delete of a picture from %s was interrupted.\n\n", files.data);
    if (recovery == DeleteRecovery::Finished) {
        AddFinished(message, files);
    } else if (recovery == DeleteRecovery::Undone) {
        AddUndone(message, files);
    } else {
        icon = MB_ICONHAND;
        message.Add("%s", recovery == DeleteRecovery::Undecided
                              ? "The files do not show whether it was complete, so nothing "
                                "was changed."
                          : recovery == DeleteRecovery::Forbidden
                              ? "You may not change the library's files or their folder, so "
                                "nothing was changed."
                              : "It could not be finished or undone: a file could not be "
                                "changed.");
        AddWhereThePicturesAre(message, files.after, files);
    }
    MessageBox(owner, message.text, kDefaultCaption, icon | MB_OK);
    return recovery;
}
