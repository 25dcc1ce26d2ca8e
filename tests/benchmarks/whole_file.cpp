// A file read whole, in one read, for the benchmarks' floors.
#include "tests/benchmarks/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat info {};
    bool read = fstat(file, &info) == 0;
    bytes.resize(read ? static_cast<size_t>(info.st_size) : 0);
    read = read && ::read(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(file);
    return read;
}
