// How the program reads and builds paths: where a file name's extension starts, comparing
// names without regard to ASCII letter case, and appending an extension to a base.
//
// '\', ':' and '/' all separate path components.
#pragma once

#include <cstddef>
#include <string>

#include "common/path_capacity.h"

bool IsPathSeparator(char c);

// The length of path without the extension of its file name. The extension starts at the
// last '.' after the last separator; a '.' that is the path's very first character does not
// count. When the file name has no extension this is the whole length, and path + the
// result is the empty text; otherwise it points at the '.'.
size_t PathBaseLength(const char* path);

// The length of path's folder part: up to and including its last separator, 0 when it has
// none.
size_t PathFolderLength(const char* path);
// path's folder part as text, as spelled: up to and with its last separator, empty when it
// has none.
std::string PathFolder(const std::string& path);
// path's file name: what follows its folder part.
std::string PathFileName(const std::string& path);

// Only the letters A to Z and a to z are folded; every other byte must be equal.
bool SameTextIgnoringAsciiCase(const char* a, const char* b);

// Writes the first baseLength bytes of base followed by extension into out, a buffer of
// capacity bytes. False, and out left as it was, when the text and its terminator do not
// fit. base may be out itself.
bool BuildPath(char* out, size_t capacity, const char* base, size_t baseLength,
               const char* extension);

// The path of the BMP file named after path: path cut at its file name's extension, then
// ".BMP" (so C:\ART\SHEET and C:\ART\SHEET.TXT both give C:\ART\SHEET.BMP). False, and out
// left as it was, when that does not fit in capacity bytes.
bool BuildBmpPath(char* out, size_t capacity, const char* path);
