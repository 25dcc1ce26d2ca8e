// Loads resource files. Icons and bitmaps are checked for their signatures here so that a
// wrong file is caught when the resources are built, not when the program first draws.
#include "tools/rc/resource_files.h"

#include <fstream>
#include <iterator>

#include "platform/byte_layout.h"

namespace {

// The .ico directory header: reserved 0, type 1, image count; then 16 bytes per image.
constexpr size_t kIconHeaderSize = 6;
constexpr size_t kIconDirectoryEntrySize = 16;
constexpr uint16_t kIconType = 1;

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t offset) {
    return ReadLe16(bytes.data() + offset);
}

bool IsIconFile(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kIconHeaderSize) return false;
    const uint16_t count = Le16(bytes, 4);
    return Le16(bytes, 0) == 0 && Le16(bytes, 2) == kIconType && count > 0 &&
           bytes.size() >= kIconHeaderSize + count * kIconDirectoryEntrySize;
}

bool IsBitmapFile(const std::vector<uint8_t>& bytes) {
    // A DIB resource is the .bmp file less its file header.
    return bytes.size() > bmp_file_header::kSize &&
           bytes[bmp_file_header::kSignature] == bmp_file_header::kSignatureFirst &&
           bytes[bmp_file_header::kSignature + 1] == bmp_file_header::kSignatureSecond;
}

}  // namespace

bool LoadResourceFile(const std::filesystem::path& path, ResourceFileKind kind,
                      std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path.string();
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    if (kind == ResourceFileKind::Icon && !IsIconFile(bytes)) {
        error = path.string() + " is not an .ico file";
        return false;
    }
    if (kind == ResourceFileKind::Bitmap) {
        if (!IsBitmapFile(bytes)) {
            error = path.string() + " is not a .bmp file";
            return false;
        }
        bytes.erase(bytes.begin(), bytes.begin() + bmp_file_header::kSize);
    }
    return true;
}
