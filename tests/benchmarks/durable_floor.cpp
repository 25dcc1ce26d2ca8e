// The durable floor of one contact sheet, as a process of its own: the least any program
// that reads a library and writes a sheet of that size safely must do. It reads each input
// whole, writes SIZE bytes to a new file beside OUTPUT, syncs it, renames it over OUTPUT and
// syncs the folder. Usage: artwheel_durable_floor OUTPUT SIZE INPUT...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool ReadWhole(const char* path, std::vector<char>& buffer) {
    const int input = open(path, O_RDONLY | O_CLOEXEC);
    if (input < 0) return false;
    ssize_t got = 0;
    while ((got = read(input, buffer.data(), buffer.size())) > 0) {
    }
    close(input);
    return got == 0;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: artwheel_durable_floor OUTPUT SIZE INPUT...\n", stderr);
        return 2;
    }
    const std::string output = argv[1];
    const size_t size = std::strtoul(argv[2], nullptr, 10);
    std::vector<char> buffer(1 << 16, 0);
    for (int i = 3; i < argc; ++i) {
        if (!ReadWhole(argv[i], buffer)) return 1;
    }
    const std::string temporary = output + ".floor";
    const int sheet = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (sheet < 0) return 1;
    for (size_t written = 0; written < size;) {
        const size_t chunk = std::min(buffer.size(), size - written);
        if (write(sheet, buffer.data(), chunk) != static_cast<ssize_t>(chunk)) return 1;
        written += chunk;
    }
    if (fsync(sheet) != 0 || close(sheet) != 0) return 1;
    if (rename(temporary.c_str(), output.c_str()) != 0) return 1;
    const int folder = open(FolderOf(output).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder >= 0 && fsync(folder) == 0 && close(folder) == 0 ? 0 : 1;
}
