// The checks on a contact sheet's output before it is written and again before it takes
// its place: links followed to their end, library files and files of another format refused.
#include "core/sheet_target.h"

#include <cstdio>
#include <cstring>

#include "core/library_paths.h"
#include "core/read_whole.h"
#include "platform/byte_layout.h"
#include "platform/dos.h"

namespace {

// The BMP file header and the smallest bitmap header (the 12-byte core header): a file
// shorter than this is no BMP file, whatever it begins with.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr int32_t kSmallestBmpSize = bmp_file_header::kSize + kCoreHeaderSize;

// The longest signature a sheet format has (a PNG file's has 8 bytes).
constexpr uint32_t kLongestSignature = 16;

constexpr BYTE kBmpSignature[] = {bmp_file_header::kSignatureFirst,
                                  bmp_file_header::kSignatureSecond};

// Written for a file of mark's format, OutputOtherFormat for any other, OutputUnreadable when
// it cannot tell. Read by descriptor: a stream would read ahead far more than a signature.
SheetResult CheckFileFormat(const char* path, const SheetFileMark& mark) {
    if (mark.signatureSize > kLongestSignature) return SheetResult::OutputUnreadable;
    const int16_t descriptor = DosOpen(path, kDosReadOnly);
    if (descriptor < 0) return SheetResult::OutputUnreadable;
    BYTE signature[kLongestSignature] = {};
    const int32_t read = ReadWhole(descriptor, signature, mark.signatureSize);
    const int32_t length = DosFileLength(descriptor);
    DosClose(descriptor);
    if (read < 0 || length < 0) return SheetResult::OutputUnreadable;
    const bool same = static_cast<uint32_t>(read) == mark.signatureSize &&
                      std::memcmp(signature, mark.signature, mark.signatureSize) == 0 &&
                      length >= mark.smallestSize;
    return same ? SheetResult::Written : SheetResult::OutputOtherFormat;
}

bool IsLibraryFile(const char* path) {
    LibraryFormat format;
    return FormatOfLibraryFile(path, &format);
}

}  // namespace

const SheetFileMark& BmpSheetFileMark() {
    static const SheetFileMark mark{kBmpSignature, sizeof kBmpSignature, kSmallestBmpSize};
    return mark;
}

SheetResult FindSheetTarget(const char* outputPath, SheetTarget& target,
                            const SheetFileMark& mark) {
    target = SheetTarget{};
    char destination[kPathCapacity];
    if (!DosLinkDestination(outputPath, destination, sizeof destination)) {
        // Nothing stands there: the sheet is a new file of that name.
        std::snprintf(target.path, sizeof target.path, "%s", outputPath);
        return SheetResult::Written;
    }
    if (IsLibraryFile(outputPath) || IsLibraryFile(destination)) {
        return SheetResult::OutputIsLibrary;
    }
    if (!DosIsOrdinaryFile(outputPath) ||
        !DosResolveLinks(outputPath, target.path, sizeof target.path) ||
        !DosIdentifyFile(target.path, &target.identity)) {
        return SheetResult::OutputNotOrdinary;
    }
    if (IsLibraryFile(target.path)) return SheetResult::OutputIsLibrary;
    target.replacing = true;
    const SheetResult format = CheckFileFormat(target.path, mark);
    if (format != SheetResult::Written) return format;
    return DosMayWriteFile(target.path) ? SheetResult::Written : SheetResult::NotWritable;
}

SheetResult CheckSheetTargetAgain(const char* outputPath, const SheetTarget& target,
                                  const SheetFileMark& mark) {
    SheetTarget now;
    const SheetResult result = FindSheetTarget(outputPath, now, mark);
    if (result != SheetResult::Written) return result;
    const bool same = now.replacing == target.replacing &&
                      std::strcmp(now.path, target.path) == 0 && now.identity == target.identity;
    return same ? SheetResult::Written : SheetResult::ReplaceFailed;
}
