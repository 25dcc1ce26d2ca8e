// The path rules shared by opening, the file dialog and the editing commands: extensions,
// case-blind comparison and building a library's file names from its base.
#include "core/path_rules.h"

#include <cstring>

#include "core/ascii_case.h"

bool IsPathSeparator(char c) { return c == '\\' || c == ':' || c == '/'; }

size_t PathBaseLength(const char* path) {
    const size_t length = std::strlen(path);
    for (size_t i = length; i > 0; --i) {
        const char c = path[i - 1];
        if (IsPathSeparator(c)) {
            return length;
        }
        // A leading '.' belongs to the name, as in ".DAT" on its own.
        if (c == '.' && i - 1 > 0) {
            return i - 1;
        }
    }
    return length;
}

size_t PathFolderLength(const char* path) {
    size_t length = 0;
    for (size_t i = 0; path[i] != '\0'; ++i) {
        if (IsPathSeparator(path[i])) length = i + 1;
    }
    return length;
}

std::string PathFolder(const std::string& path) {
    return path.substr(0, PathFolderLength(path.c_str()));
}

std::string PathFileName(const std::string& path) {
    return path.substr(PathFolderLength(path.c_str()));
}

bool SameTextIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (UpperAscii(*a) != UpperAscii(*b)) {
            return false;
        }
    }
    return *a == *b;
}

bool BuildPath(char* out, size_t capacity, const char* base, size_t baseLength,
               const char* extension) {
    const size_t extensionLength = std::strlen(extension);
    if (baseLength + extensionLength >= capacity) {
        return false;
    }
    std::memmove(out, base, baseLength);
    std::memmove(out + baseLength, extension, extensionLength + 1);
    return true;
}

bool BuildBmpPath(char* out, size_t capacity, const char* path) {
    return BuildPath(out, capacity, path, PathBaseLength(path), ".BMP");
}
