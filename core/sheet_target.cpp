// The checks on a contact sheet's output before it is written and again before it takes
// its place: links followed to their end, library files and files that are no BMP refused.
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

// Written for a BMP file, OutputNotBmp for any other, OutputUnreadable when it cannot tell.
SheetResult CheckBmpFile(const char* path) {
    DosStream* stream = StreamOpen(path, "rb");
    if (stream == nullptr) return SheetResult::OutputUnreadable;
    BYTE signature[2] = {};
    const int32_t read = ReadWhole(stream, signature, sizeof signature);
    const int32_t length = StreamLength(stream);
    StreamClose(stream);
    if (read < 0 || length < 0) return SheetResult::OutputUnreadable;
    const bool bmp = read == sizeof signature &&
                     signature[0] == bmp_file_header::kSignatureFirst &&
                     signature[1] == bmp_file_header::kSignatureSecond &&
                     length >= kSmallestBmpSize;
    return bmp ? SheetResult::Written : SheetResult::OutputNotBmp;
}

bool IsLibraryFile(const char* path) {
    LibraryFormat format;
    return FormatOfLibraryFile(path, &format);
}

}  // namespace

SheetResult FindSheetTarget(const char* outputPath, SheetTarget& target) {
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
    const SheetResult bmp = CheckBmpFile(target.path);
    if (bmp != SheetResult::Written) return bmp;
    return DosMayWriteFile(target.path) ? SheetResult::Written : SheetResult::NotWritable;
}

SheetResult CheckSheetTargetAgain(const char* outputPath, const SheetTarget& target) {
    SheetTarget now;
    const SheetResult result = FindSheetTarget(outputPath, now);
    if (result != SheetResult::Written) return result;
    const bool same = now.replacing == target.replacing &&
                      std::strcmp(now.path, target.path) == 0 && now.identity == target.identity;
    return same ? SheetResult::Written : SheetResult::ReplaceFailed;
}
