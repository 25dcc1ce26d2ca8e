// The bilingual-library guard: marker names anywhere in the path, then the companion files
// that a support set keeps beside the library, looked up in the order the sets use them.
// Calls nothing of the desktop, so that the command-line programs guard with it too.
#include "core/is_bilingual_library.h"

#include <cstring>

#include "common/path_capacity.h"
#include "core/file_exists.h"
#include "core/ascii_case.h"
#include "core/path_rules.h"

namespace {

const char* const kMarkerNames[] = {"PICLIST.", "CHINESE."};
const char* const kSupportExtensions[] = {".BIN", ".ARF", ".NOM", ".TXF", ".TXE"};
constexpr size_t kExtensionLength = 4;

// Every path the program holds fits its path buffers; the work copy has room for one with
// an extension appended to its whole length.
constexpr size_t kWorkPathSize = kPathCapacity + kExtensionLength;

bool HoldsMarkerName(const char* upperPath) {
    for (const char* marker : kMarkerNames) {
        if (std::strstr(upperPath, marker) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

int16_t IsBilingualLibrary(const char* path) {
    if (path[0] == '\0') {
        return 0;
    }
    char work[kWorkPathSize];
    const size_t length = strnlen(path, kPathCapacity - 1);
    std::memcpy(work, path, length);
    work[length] = '\0';
    UpperAsciiText(work);
    if (HoldsMarkerName(work)) {
        return 1;
    }
    // A '.' in a directory name never cuts the path. The file tests go through the host's
    // rules, which find a companion file in whatever letter case it was written.
    const size_t baseLength = PathBaseLength(work);
    for (const char* extension : kSupportExtensions) {
        BuildPath(work, sizeof work, work, baseLength, extension);
        if (FileExists(work, nullptr) == 1) {
            return 1;
        }
    }
    return 0;
}
