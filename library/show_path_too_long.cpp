// Refusing a path that does not fit: the program never cuts a path, it says so and stops.
#include <cstdio>

#include "common/program.h"
#include "library/path_too_long.h"

namespace {

// Room for a whole path and the words around it.
constexpr size_t kMessageSize = kPathCapacity + 64;

}  // namespace

void ShowPathTooLong(HWND owner, const char* path) {
    char text[kMessageSize];
    std::snprintf(text, sizeof text, "Error! The path %s is too long.", path);
    MessageBox(owner, text, kDefaultCaption, MB_ICONHAND);
}
