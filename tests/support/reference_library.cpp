// The reference reading of library files for the sweep and the fuzz targets: a plain
// translation of the file layouts, sharing nothing with the program's readers but the
// record sizes.
#include "tests/support/reference_library.h"

#include <algorithm>
#include <cstring>

#include "common/partner_header.h"
#include "common/picture_records.h"
#include "core/library_formats.h"

namespace {

constexpr size_t kLongestNamesFile = 0xFFFF;
constexpr size_t kDisplayBitsBytes = 65152;

std::string Message(const char* before, const std::string& path, const char* after) {
    return std::string(before) + path + after;
}

// The name as the program trims and draws it: trailing bytes that are at most ' ' taken
// as signed dropped, then the text up to its first zero byte.
std::string TrimmedName(const uint8_t* record) {
    size_t length = kNameRecordSize;
    while (length > 0 && static_cast<int8_t>(record[length - 1]) <= ' ') {
        --length;
    }
    const auto* end = std::find(record, record + length, 0);
    return std::string(record, end);
}

// count bytes of file from offset on, zero where the file has ended.
Bytes BytesAt(const Bytes& file, size_t offset, size_t count) {
    Bytes bytes(count, 0);
    if (offset < file.size()) {
        const size_t available = std::min(count, file.size() - offset);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), available, bytes.begin());
    }
    return bytes;
}

bool SignatureMatches(const Bytes& file) {
    if (file.size() < kPartnerSignatureLength) {
        return false;
    }
    for (size_t i = 0; i < kPartnerSignatureLength; ++i) {
        const auto fold = [](uint8_t c) {
            return static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        };
        if (fold(file[i]) != fold(static_cast<uint8_t>(kPartnerSignature[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<uint8_t> ExpectedPicture::DisplayRow(int y) const {
    std::vector<uint8_t> black(static_cast<size_t>(DisplayWidth()));
    const uint8_t* row = stored.data() + static_cast<size_t>(y / 2 * bytesPerRow);
    for (size_t x = 0; x < black.size(); ++x) {
        const size_t column = doubledSideways ? x / 2 : x;
        black[x] = (row[column / 8] >> (7 - column % 8)) & 1;
    }
    return black;
}

ReferenceLibrary ReferenceSmallLibrary(LibraryFormat format, const std::string& dataPath,
                                       const std::string& namesPath, const Bytes& data,
                                       const Bytes& names) {
    ReferenceLibrary library{dataPath, namesPath, "", {}, ""};
    if (names.size() > kLongestNamesFile) {
        library.refusal =
            Message("Error! ", namesPath, " is too large to be a picture library names file.");
        return library;
    }
    // With no name record the first record of the data file still shows, nameless.
    const size_t count = std::max<size_t>(names.size() / kNameRecordSize, 1);
    for (size_t i = 0; i < count; ++i) {
        const size_t offset =
            DataFileHeaderSize(format) + i * PictureRecordSize(format) + RecordPrefixSize(format);
        const bool named = (i + 1) * kNameRecordSize <= names.size();
        library.pictures.push_back(ExpectedPicture{
            static_cast<int>(i), named ? TrimmedName(names.data() + i * kNameRecordSize) : "",
            static_cast<int>(kSmallPictureHeight), static_cast<int>(kSmallPictureRowBytes), true,
            BytesAt(data, offset, kSmallPictureSize)});
    }
    return library;
}

ReferenceLibrary ReferencePartnerLibrary(const std::string& path, const Bytes& file) {
    ReferenceLibrary library{path, path, "", {}, ""};
    const auto end = std::find(
        file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), kPartnerSignatureLength)),
        file.end(), kPartnerPreambleEnd);
    if (!SignatureMatches(file) || end == file.end()) {
        library.refusal = Message("Error! ", path, " has an invalid header.");
        return library;
    }
    const std::string unsupported = "Error! Unsupported format.";
    size_t at = static_cast<size_t>(end - file.begin()) + 1;
    while (file.size() - at >= partner_header::kSize) {
        const uint8_t* header = file.data() + at;
        const int rows = header[partner_header::kRows];
        const int bytesPerRow = header[partner_header::kBytesPerRow];
        const size_t line = (static_cast<size_t>(bytesPerRow) + 3) / 4 * 4;
        const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(bytesPerRow);
        at += partner_header::kSize;
        if (header[partner_header::kType] != 1 || 2 * rows * line > kDisplayBitsBytes ||
            file.size() - at < count) {
            library.failureAfterLast = unsupported;
            return library;
        }
        const size_t nameLength =
            std::min<size_t>(header[partner_header::kNameLength], partner_header::kNameCapacity);
        const char* name = reinterpret_cast<const char*>(header + partner_header::kName);
        library.pictures.push_back(ExpectedPicture{-1, std::string(name, strnlen(name, nameLength)),
                                                   rows, bytesPerRow, false,
                                                   BytesAt(file, at, count)});
        at += count;
    }
    // Starting over at the end finds no picture when there was none.
    if (library.pictures.empty()) {
        library.failureAfterLast = unsupported;
    }
    return library;
}
