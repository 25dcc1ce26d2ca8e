// Reads the files that ICON, BITMAP, RCDATA and HELP statements name, and turns each into
// the bytes its resource carries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

enum class ResourceFileKind {
    Icon,    // the whole .ico file, checked to be one
    Bitmap,  // a .bmp file without its file header: the DIB
    Raw,     // the file's bytes unchanged
};

// Gives false with a message naming the file when it cannot be read or is not of its kind.
bool LoadResourceFile(const std::filesystem::path& path, ResourceFileKind kind,
                      std::vector<uint8_t>& bytes, std::string& error);
