// The stop-icon message that names a library file, with the path shown whole or, when the
// text would not fit, cut at the end of the text rather than overrun.
#include <cstdio>

#include "common/program.h"
#include "library/show_file_message.h"
#include "platform/windows.h"

namespace {

// Room for a whole path and the longest message around it.
constexpr size_t kMessageSize = kPathCapacity + 192;

}  // namespace

void ShowFileMessage(HWND owner, const char* format, const char* path) {
    char text[kMessageSize];
    std::snprintf(text, sizeof text, format, path);
    MessageBox(owner, text, kDefaultCaption, MB_ICONHAND);
}
