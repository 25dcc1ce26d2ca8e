// Opening a picture library from any one of its files: the extension picks the format and
// the files, the picture-data file is opened and the whole names file is loaded and trimmed.
#include <cstdio>
#include <cstring>

#include "common/program.h"
#include "common/library_state.h"
#include "library/picture_library.h"
#include "common/names_table.h"
#include "library/partner_reader.h"
#include "library/path_rules.h"
#include "library/path_too_long.h"
#include "common/picture_records.h"
#include "platform/dos.h"
#include "platform/windows.h"

namespace {

// Room for a whole path and the longest message around it.
constexpr size_t kMessageSize = kPathCapacity + 96;

void ShowRefusal(const char* format, const char* path) {
    char text[kMessageSize];
    std::snprintf(text, sizeof text, format, path);
    MessageBox(nullptr, text, kDefaultCaption, MB_ICONHAND);
}

// The first row of the extension table that names this extension, data file first; a
// path with any other extension is read as an Old PrintShop library.
LibraryFormat FormatOfExtension(const char* extension) {
    for (int16_t row = OldPrintShop; row <= PrintPartner; ++row) {
        const LibraryExtensions& names = kLibraryExtensions[row];
        if (SameTextIgnoringAsciiCase(extension, names.data) ||
            SameTextIgnoringAsciiCase(extension, names.names)) {
            return static_cast<LibraryFormat>(row);
        }
    }
    return OldPrintShop;
}

// Sets format, dataPath and namesPath from the chosen path. False, with both paths empty,
// when the path or a name built from it does not fit the path buffers.
bool DeriveLibraryPaths(const char* path) {
    const size_t baseLength = PathBaseLength(path);
    const char* extension = path + baseLength;
    if (*extension == '\0') {
        extension = kLibraryExtensions[OldPrintShop].data;
    }
    gLibrary.format = FormatOfExtension(extension);
    const LibraryExtensions& names = kLibraryExtensions[gLibrary.format];
    if (std::strlen(path) >= kPathCapacity ||
        !BuildPath(gLibrary.dataPath, kPathCapacity, path, baseLength, names.data) ||
        !BuildPath(gLibrary.namesPath, kPathCapacity, path, baseLength, names.names)) {
        gLibrary.dataPath[0] = '\0';
        gLibrary.namesPath[0] = '\0';
        return false;
    }
    return true;
}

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
        ShowRefusal("Error! Unable to open %s.", gLibrary.dataPath);
        return -1;
    }
    if (ReadPartnerPreamble(gLibrary.partnerStream) == 0) {
        StreamClose(gLibrary.partnerStream);
        gLibrary.partnerStream = nullptr;
        ShowRefusal("Error! %s has an invalid header.", gLibrary.dataPath);
        return -1;
    }
    return 0;
}

// Reads the open names file whole into the names table and closes it.
int16_t LoadNamesTable() {
    const int32_t length = DosFileLength(gLibrary.namesFile);
    if (length < 0) {
        CloseOpenedFiles();
        ShowRefusal("Error! Unable to open %s.", gLibrary.namesPath);
        return -1;
    }
    // The table's length is 16-bit; a longer file taken modulo 65,536 would look like a
    // small library, and a later edit would write that small library back.
    if (length > kMaxNamesFileLength) {
        CloseOpenedFiles();
        ShowRefusal("Error! %s is too large to be a picture library names file.",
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
    // The read is not checked: the table is zeroed, so a read that comes up short leaves
    // empty names rather than stray bytes.
    DosRead(gLibrary.namesFile, gLibrary.namesTable, tableLength);
    DosClose(gLibrary.namesFile);
    gLibrary.namesFile = -1;

    gLibrary.pictureCount = static_cast<uint16_t>(tableLength / kNameRecordSize);
    TrimNamesTable(gLibrary.namesTable, gLibrary.pictureCount);
    return 0;
}

int16_t OpenSmallPictureLibrary() {
    gLibrary.dataFile = DosOpen(gLibrary.dataPath, kDosReadOnly);
    if (gLibrary.dataFile == -1) {
        ShowRefusal("Error! Unable to open %s.", gLibrary.dataPath);
        return -1;
    }
    // Past a .POG file's header, so that the first step reads picture 0.
    BYTE header[kNewPrintShopHeaderSize];
    if (DataFileHeaderSize(gLibrary.format) != 0) {
        DosRead(gLibrary.dataFile, header, DataFileHeaderSize(gLibrary.format));
    }
    gLibrary.namesFile = DosOpen(gLibrary.namesPath, kDosReadOnly);
    if (gLibrary.namesFile == -1) {
        CloseOpenedFiles();
        ShowRefusal("Error! Unable to open %s.", gLibrary.namesPath);
        return -1;
    }
    return LoadNamesTable();
}

}  // namespace

int16_t OpenPictureLibrary(const char* path) {
    CloseLibrary();
    if (!DeriveLibraryPaths(path)) {
        ShowPathTooLong(nullptr, path);
        return -1;
    }
    if (gLibrary.format == PrintPartner) {
        return OpenPartnerLibrary();
    }
    return OpenSmallPictureLibrary();
}
