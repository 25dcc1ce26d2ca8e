// Test-only preload library: counts a process's file calls on the files under one folder and
// kills the process (SIGKILL) at a chosen one, just before it reaches the file system, as a
// power cut or a kill would stop the program between two calls.
//
// ARTWHEEL_KILL_DIR   the folder whose files (and itself) are watched; nothing else counts
// ARTWHEEL_KILL_AT    the call, counted from 1, at which the process is killed (optional)
// ARTWHEEL_CALL_LOG   a file that gets one line for each call counted: "N call path" (optional)
// ARTWHEEL_KILL_RELATIVE  when set, calls on names relative to a watched folder's descriptor
//                     (openat, renameat, linkat, unlinkat) count too, as do the folders and
//                     files opened that way (optional)
//
// Counted: opens, writes (write, pwrite, fwrite), renames, links, unlinks, truncations, syncs
// and mode changes; reads, seeks and closes change nothing on disk and are not counted.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>

namespace {

constexpr int kTrackedDescriptors = 4096;

struct Watch {
    bool ready = false;
    char folder[PATH_MAX] = {};
    size_t folderLength = 0;
    long killAt = 0;
    bool relative = false;
    int log = -1;
    std::atomic<long> calls{0};
    std::atomic<bool> tracked[kTrackedDescriptors] = {};
};

Watch& TheWatch() {
    static Watch watch;
    if (!watch.ready) {
        watch.ready = true;
        const char* folder = getenv("ARTWHEEL_KILL_DIR");
        if (folder != nullptr && realpath(folder, watch.folder) != nullptr) {
            watch.folderLength = strlen(watch.folder);
        }
        const char* at = getenv("ARTWHEEL_KILL_AT");
        watch.killAt = at != nullptr ? atol(at) : 0;
        watch.relative = getenv("ARTWHEEL_KILL_RELATIVE") != nullptr;
        const char* log = getenv("ARTWHEEL_CALL_LOG");
        if (log != nullptr) {
            watch.log = static_cast<int>(syscall(SYS_openat, AT_FDCWD, log,
                                                 O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
        }
    }
    return watch;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether path (absolute, or relative to the current folder) lies in the watched folder.
bool Watched(const char* path) {
    Watch& watch = TheWatch();
    if (watch.folderLength == 0 || path == nullptr) return false;
    char absolute[2 * PATH_MAX + 2];
    if (path[0] == '/') {
        snprintf(absolute, sizeof absolute, "%s", path);
    } else {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here) == nullptr) return false;
        snprintf(absolute, sizeof absolute, "%s/%s", here, path);
    }
    return strncmp(absolute, watch.folder, watch.folderLength) == 0 &&
           (absolute[watch.folderLength] == '/' || absolute[watch.folderLength] == '\0');
}

bool WatchedDescriptor(int descriptor) {
    return descriptor >= 0 && descriptor < kTrackedDescriptors &&
           TheWatch().tracked[descriptor].load();
}

// With ARTWHEEL_KILL_RELATIVE: whether path is a name relative to the descriptor of a watched
// folder.
bool RelativeIn(int folder, const char* path) {
    return TheWatch().relative && path != nullptr && folder != AT_FDCWD && path[0] != '/' &&
           WatchedDescriptor(folder);
}

void Track(int descriptor, bool watched) {
    if (descriptor >= 0 && descriptor < kTrackedDescriptors) {
        TheWatch().tracked[descriptor].store(watched);
    }
}

// Counts the call, logs it, and kills the process when it is the chosen one.
void Count(const char* call, const char* path) {
    Watch& watch = TheWatch();
    const long call_number = ++watch.calls;
    if (watch.log >= 0) {
        char line[PATH_MAX + 64];
        const int length = snprintf(line, sizeof line, "%ld %s %s\n", call_number, call,
                                    path != nullptr ? path : "-");
        if (length > 0) syscall(SYS_write, watch.log, line, static_cast<size_t>(length));
    }
    if (watch.killAt > 0 && call_number >= watch.killAt) {
        syscall(SYS_kill, getpid(), SIGKILL);
    }
}

void CountDescriptor(const char* call, int descriptor) {
    if (WatchedDescriptor(descriptor)) Count(call, "(open file)");
}

mode_t ModeArgument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

int OpenAt(const char* name, int folder, const char* path, int flags, mode_t mode) {
    using OpenAtFunction = int (*)(int, const char*, int, ...);
    const bool watched =
        ((folder == AT_FDCWD || path[0] == '/') && Watched(path)) || RelativeIn(folder, path);
    if (watched) Count(name, path);
    const int descriptor = Real<OpenAtFunction>("openat")(folder, path, flags, mode);
    Track(descriptor, watched);
    return descriptor;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt("open", AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt("open", AT_FDCWD, path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt("openat", folder, path, flags, mode);
}
int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeArgument(flags, arguments);
    va_end(arguments);
    return OpenAt("openat", folder, path, flags, mode);
}
int creat(const char* path, mode_t mode) {
    return OpenAt("creat", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int close(int descriptor) {
    Track(descriptor, false);
    return Real<int (*)(int)>("close")(descriptor);
}
int fclose(FILE* stream) {
    Track(fileno(stream), false);
    return Real<int (*)(FILE*)>("fclose")(stream);
}

ssize_t write(int descriptor, const void* buffer, size_t count) {
    CountDescriptor("write", descriptor);
    return Real<ssize_t (*)(int, const void*, size_t)>("write")(descriptor, buffer, count);
}
ssize_t pwrite(int descriptor, const void* buffer, size_t count, off_t offset) {
    CountDescriptor("pwrite", descriptor);
    return Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(descriptor, buffer,
                                                                         count, offset);
}
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    CountDescriptor("fwrite", fileno(stream));
    return Real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(buffer, size, count,
                                                                          stream);
}
int ftruncate(int descriptor, off_t length) {
    CountDescriptor("ftruncate", descriptor);
    return Real<int (*)(int, off_t)>("ftruncate")(descriptor, length);
}
int fsync(int descriptor) {
    CountDescriptor("fsync", descriptor);
    return Real<int (*)(int)>("fsync")(descriptor);
}
int fdatasync(int descriptor) {
    CountDescriptor("fdatasync", descriptor);
    return Real<int (*)(int)>("fdatasync")(descriptor);
}
int fchmod(int descriptor, mode_t mode) {
    CountDescriptor("fchmod", descriptor);
    return Real<int (*)(int, mode_t)>("fchmod")(descriptor, mode);
}

int truncate(const char* path, off_t length) {
    if (Watched(path)) Count("truncate", path);
    return Real<int (*)(const char*, off_t)>("truncate")(path, length);
}
int rename(const char* from, const char* to) {
    if (Watched(from) || Watched(to)) Count("rename", to);
    return Real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (Watched(from) || Watched(to) || RelativeIn(fromFolder, from) || RelativeIn(toFolder, to)) {
        Count("renameat", to);
    }
    return Real<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from,
                                                                        toFolder, to);
}
int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
              unsigned int flags) {
    if (Watched(from) || Watched(to) || RelativeIn(fromFolder, from) || RelativeIn(toFolder, to)) {
        Count("renameat2", to);
    }
    return Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        fromFolder, from, toFolder, to, flags);
}
int link(const char* from, const char* to) {
    if (Watched(from) || Watched(to)) Count("link", to);
    return Real<int (*)(const char*, const char*)>("link")(from, to);
}
int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (Watched(to) || WatchedDescriptor(fromFolder) || RelativeIn(toFolder, to)) {
        Count("linkat", to);
    }
    return Real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromFolder, from,
                                                                           toFolder, to, flags);
}
int unlink(const char* path) {
    if (Watched(path)) Count("unlink", path);
    return Real<int (*)(const char*)>("unlink")(path);
}
int unlinkat(int folder, const char* path, int flags) {
    if (((folder == AT_FDCWD || path[0] == '/') && Watched(path)) || RelativeIn(folder, path)) {
        Count("unlinkat", path);
    }
    return Real<int (*)(int, const char*, int)>("unlinkat")(folder, path, flags);
}

}  // extern "C"
