// The one message for a path that the program's buffers cannot hold; the path is shown
// whole, however long, so the user sees which one it was.
#include "library/path_too_long.h"

#include <cstdio>

#include "common/program.h"

namespace {

// Room for a whole path and the words around it.
constexpr size_t kMessageSize = kPathCapacity + 64;

}  // namespace

void ShowPathTooLong(HWND owner, const char* path) {
    char text[kMessageSize];
    std::snprintf(text, sizeof text, "Error! The path %s is too long.", path);
    MessageBox(owner, text, kDefaultCaption, MB_ICONHAND);
}
