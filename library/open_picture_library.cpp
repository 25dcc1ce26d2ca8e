// Opening a picture library from any one of its files: the extension picks the format and
// the files, the picture-data file is opened and the whole names file is loaded and trimmed.
#include "common/library_state.h"
#include "common/names_table.h"
#include "common/picture_records.h"
#include "common/program.h"
#include "core/interrupted_append.h"
#include "core/interrupted_delete.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/locked_reads.h"
#include "core/name_trimming.h"
#include "core/read_whole.h"
#include "library/partner_reader.h"
#include "library/path_too_long.h"
#include "library/picture_library.h"
#include "library/show_file_message.h"
#include "platform/dos.h"
#include "platform/windows.h"

namespace {

constexpr char kUnopenable[] = "Error! Unable to open %s.";
constexpr char kUnreadable[] = "Error! Unable to read %s.";
constexpr char kBusy[] = "Error! Another program is changing %s; try again when it ends.";
constexpr char kAppendStands[] =
    "Error! An interrupted append stands beside %s; load the library again to settle it.";

void CloseOpenedFiles() {
    if (gLibrary.dataFile != -1) {
        DosClose(gLibrary.dataFile);
        gLibrary.dataFile = -1;
    }
    if (gLibrary.namesFile != -1) {
        DosClose(gLibrary.namesFile);
        gLibrary.namesFile = -1;
    }
}

int16_t OpenPartnerLibrary() {
    gLibrary.partnerStream = StreamOpen(gLibrary.dataPath, "rb");
    if (gLibrary.partnerStream == nullptr) {
        ShowFileMessage(nullptr, kUnopenable, gLibrary.dataPath);
        return -1;
    }
    const int16_t preamble = ReadPartnerPreamble(gLibrary.partnerStream);
    if (preamble != kPartnerReadDone) {
        StreamClose(gLibrary.partnerStream);
        gLibrary.partnerStream = nullptr;
        ShowFileMessage(nullptr,
                        preamble == kPartnerReadFailed ? kUnreadable
                                                       : "Error! %s has an invalid header.",
                        gLibrary.dataPath);
        return -1;
    }
    return 0;
}

// Reads the open names file whole into the names table and closes it.
int16_t LoadNamesTable() {
    const int32_t length = DosFileLength(gLibrary.namesFile);
    if (length < 0) {
        CloseOpenedFiles();
        ShowFileMessage(nullptr, kUnopenable, gLibrary.namesPath);
        return -1;
    }
    // The table's length is 16-bit; a longer file taken modulo 65,536 would look like a
    // small library, and a later edit would write that small library back.
    if (length > kMaxNamesFileLength) {
        CloseOpenedFiles();
        ShowFileMessage(nullptr, "Error! %s is too large to be a picture library names file.",
                        gLibrary.namesPath);
        return -1;
    }
    const uint16_t tableLength = static_cast<uint16_t>(length);
    if (!AllocateNamesTable(tableLength)) {
        CloseOpenedFiles();
        MessageBox(nullptr, kMemoryAllocationError, kDefaultCaption,
                   MB_SYSTEMMODAL | MB_ICONHAND);
        return -1;
    }
    // The table is zeroed, so a file that ends sooner than it did leaves empty names rather
    // than stray bytes; a read that fails would leave every name empty, so it is refused.
    if (ReadWhole(gLibrary.namesFile, gLibrary.namesTable, tableLength) < 0) {
        CloseOpenedFiles();
        FreeNamesTable();
        ShowFileMessage(nullptr, kUnreadable, gLibrary.namesPath);
        return -1;
    }
    DosClose(gLibrary.namesFile);
    gLibrary.namesFile = -1;

    gLibrary.pictureCount = static_cast<uint16_t>(tableLength / kNameRecordSize);
    TrimNamesTable(gLibrary.namesTable, gLibrary.pictureCount);
    return 0;
}

// Another program may rename a file over the library's or delete a picture between the
// opens; each time that is seen, the library is opened afresh.
constexpr int kOpenTries = 3;

enum class Opening { Open, Refused, Again };

// A file that cannot be opened beside a delete's backup may have been moved aside by a
// delete still running: once that delete has ended, the library is opened again.
Opening NotOpened(const char* path, bool lastTry) {
    CloseOpenedFiles();
    char backup[kPathCapacity];
    if (!lastTry && IsEditedInPlace(gLibrary.format) &&
        InterruptedDeleteStands(gLibrary.dataPath, backup, sizeof backup) &&
        WaitForDeleteBeside(gLibrary.dataPath, backup, sizeof backup) == DeleteBeside::None) {
        return Opening::Again;
    }
    ShowFileMessage(nullptr, kUnopenable, path);
    return Opening::Refused;
}

Opening Busy(const char* path) {
    CloseOpenedFiles();
    ShowFileMessage(nullptr, kBusy, path);
    return Opening::Refused;
}

// The names table is loaded under shared locks on both files, so no edit is halfway, from
// the files the paths still name once the locks are had. The picture-data file is locked
// through an open of its own, closed after loading: a lock held while the library is viewed
// would keep out the edits of this program too.
Opening LoadLockedNames(int16_t dataLock, bool lastTry) {
    if (DosLock(dataLock, kDosLockShared) != 0) return Busy(gLibrary.dataPath);
    if (DosLock(gLibrary.namesFile, kDosLockShared) != 0) return Busy(gLibrary.namesPath);
    const bool dataNamed = DescriptorStillNamed(gLibrary.dataFile, gLibrary.dataPath) &&
                           DescriptorStillNamed(dataLock, gLibrary.dataPath);
    if (!dataNamed || !DescriptorStillNamed(gLibrary.namesFile, gLibrary.namesPath)) {
        if (!lastTry) {
            CloseOpenedFiles();
            return Opening::Again;
        }
        return Busy(dataNamed ? gLibrary.namesPath : gLibrary.dataPath);
    }
    // An intent record beside the pair once it is locked is what an append killed since the
    // load's settle left, or one that has just ended leaves a moment: the pair is not taken
    // as it stands, and the next load settles what stays.
    if (IsEditedInPlace(gLibrary.format) &&
        InterruptedAppendStands(gLibrary.dataPath, nullptr, 0)) {
        CloseOpenedFiles();
        if (!lastTry) return Opening::Again;
        ShowFileMessage(nullptr, kAppendStands, gLibrary.dataPath);
        return Opening::Refused;
    }
    // An open file always has its identity.
    DosIdentifyDescriptor(gLibrary.dataFile, &gLibrary.dataIdentity);
    DosIdentifyDescriptor(gLibrary.namesFile, &gLibrary.namesIdentity);
    return LoadNamesTable() == 0 ? Opening::Open : Opening::Refused;
}

Opening TryOpenSmallPictureLibrary(bool lastTry) {
    gLibrary.dataFile = DosOpen(gLibrary.dataPath, kDosReadOnly);
    if (gLibrary.dataFile == -1) return NotOpened(gLibrary.dataPath, lastTry);
    gLibrary.namesFile = DosOpen(gLibrary.namesPath, kDosReadOnly);
    if (gLibrary.namesFile == -1) return NotOpened(gLibrary.namesPath, lastTry);
    const int16_t dataLock = DosOpen(gLibrary.dataPath, kDosReadOnly);
    if (dataLock == -1) return NotOpened(gLibrary.dataPath, lastTry);
    const Opening opening = LoadLockedNames(dataLock, lastTry);
    DosClose(dataLock);
    return opening;
}

int16_t OpenSmallPictureLibrary() {
    for (int attempt = 1;; ++attempt) {
        const Opening opening = TryOpenSmallPictureLibrary(attempt == kOpenTries);
        if (opening != Opening::Again) return opening == Opening::Open ? 0 : -1;
    }
}

int16_t OpenLibraryFiles(const char* path) {
    if (!DeriveLibraryPaths(path, &gLibrary.format, gLibrary.dataPath, gLibrary.namesPath)) {
        ShowPathTooLong(nullptr, path);
        return -1;
    }
    if (!IsSmallPictureFormat(gLibrary.format)) {
        return OpenPartnerLibrary();
    }
    return OpenSmallPictureLibrary();
}

}  // namespace

int16_t OpenPictureLibrary(const char* path) {
    CloseLibrary();
    const int16_t result = OpenLibraryFiles(path);
    // No library is open: nothing may go by the format of the one that was tried.
    if (result != 0) {
        gLibrary.format = kDefaultLibraryFormat;
    }
    return result;
}
