// The one message for a path that the program's buffers cannot hold; the path is shown
// whole, however long, so the user sees which one it was.
#include "library/path_too_long.h"

#include "library/show_file_message.h"

void ShowPathTooLong(HWND owner, const char* path) {
    ShowFileMessage(owner, "Error! The path %s is too long.", path);
}
