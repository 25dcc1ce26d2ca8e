// Counting the process's open descriptors through /proc/self/fd, where each open file has
// one entry.
#include "tests/support/open_descriptors.h"

#include <filesystem>

int OpenDescriptorCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}
