// The reason of the file call that just failed, as the host left it: a full disk told apart
// from every other failure, and the system's own words for messages.
#include <cerrno>
#include <cstring>

#include "platform/dos.h"

bool DosFailureIsNoRoom() { return errno == ENOSPC || errno == EDQUOT; }

const char* DosFailureText() {
    const char* text = std::strerror(errno != 0 ? errno : EIO);
    return text != nullptr && text[0] != '\0' ? text : "input/output error";
}
