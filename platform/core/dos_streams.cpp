// Buffered binary streams over ordinary files, their locks and modes, and new temporary files
// beside one. Streams that write are unbuffered, so that a write that fails (a full disk)
// says so at once instead of at the close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/file_fault_check.h"
#include "platform/core/host_locks.h"
#include "platform/core/host_paths.h"
#include "platform/dos.h"

struct DosStream {
    FILE* file;
};

namespace {
struct StreamMode {
    const char* name;
    int flags;
    const char* hostMode;
    LastComponent last;
};

constexpr StreamMode kModes[] = {
    {"rb", O_RDONLY, "rb", LastComponent::MustExist},
    {"wb", O_WRONLY | O_CREAT | O_TRUNC, "wb", LastComponent::MayBeMissing},
    {"ab", O_WRONLY | O_CREAT | O_APPEND, "ab", LastComponent::MayBeMissing},
    {"rb+", O_RDWR, "r+b", LastComponent::MustExist},
    {"rb+w", O_RDWR, "r+b", LastComponent::MustExist},
};
constexpr mode_t kNewFilePermissions = 0666;  // less the umask, as the host makes files
// The permission bits a copied mode carries: the set-id and sticky bits as well as rwx.
constexpr mode_t kPermissionBits = 07777;

const StreamMode* FindMode(const char* mode) {
    if (mode == nullptr) return nullptr;
    for (const StreamMode& known : kModes) {
        if (std::strcmp(known.name, mode) == 0) return &known;
    }
    return nullptr;
}
}  // namespace

// The stream over a freshly opened host descriptor; the descriptor is closed when that
// fails. Streams that write are unbuffered.
static DosStream* WrapDescriptor(int descriptor, const char* hostMode, bool writes) {
    FILE* file = fdopen(descriptor, hostMode);
    if (file == nullptr) {
        close(descriptor);
        return nullptr;
    }
    if (writes) setvbuf(file, nullptr, _IONBF, 0);
    return new DosStream{file};
}

DosStream* StreamOpen(const char* path, const char* mode) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return nullptr;
    const StreamMode* known = FindMode(mode);
    std::string hostPath;
    if (known == nullptr || !ResolveHostPath(path, known->last, &hostPath)) return nullptr;
    // An existing entry must be an ordinary file; a new one gets an ordinary name.
    if (Exists(hostPath) ? !IsOrdinaryFile(hostPath) : StoredName(hostPath)[0] == '.') {
        return nullptr;
    }
    int descriptor =
        open(hostPath.c_str(), known->flags | O_CLOEXEC | O_NOCTTY, kNewFilePermissions);
    if (descriptor < 0) return nullptr;
    return WrapDescriptor(descriptor, known->hostMode, known->flags != O_RDONLY);
}

size_t StreamRead(void* buffer, size_t size, size_t count, DosStream* stream) {
    FaultOutcome outcome = CountFileOp(FileOp::Read);
    if (outcome == FaultOutcome::Fail || stream == nullptr || buffer == nullptr || size == 0) {
        return 0;
    }
    if (count > SIZE_MAX / size) return 0;
    size_t bytes = AllowedBytes(outcome, size * count);
    return std::fread(buffer, 1, bytes, stream->file) / size;
}

size_t StreamWrite(const void* buffer, size_t size, size_t count, DosStream* stream) {
    FaultOutcome outcome = CountFileOp(FileOp::Write);
    if (outcome == FaultOutcome::Fail || stream == nullptr || buffer == nullptr || size == 0) {
        return 0;
    }
    if (count > SIZE_MAX / size) return 0;
    size_t bytes = AllowedBytes(outcome, size * count);
    return std::fwrite(buffer, 1, bytes, stream->file) / size;
}

int StreamGetc(DosStream* stream) {
    // One byte read is a read like any other for the fault seam; shortened, it moves none.
    if (CountFileOp(FileOp::Read) != FaultOutcome::None || stream == nullptr) return kStreamEof;
    int c = std::fgetc(stream->file);
    return c == EOF ? kStreamEof : c;
}

int StreamSeek(DosStream* stream, int32_t offset, int origin) {
    if (CountFileOp(FileOp::Seek) != FaultOutcome::None || stream == nullptr) return -1;
    int whence = HostOrigin(origin);
    if (whence < 0) return -1;
    return std::fseek(stream->file, offset, whence) == 0 ? 0 : -1;
}

void StreamRewind(DosStream* stream) {
    if (stream != nullptr) std::rewind(stream->file);
}

bool StreamAtEnd(DosStream* stream) { return stream == nullptr || std::feof(stream->file) != 0; }

int StreamFlush(DosStream* stream) {
    if (CountFileOp(FileOp::Flush) != FaultOutcome::None || stream == nullptr) return kStreamEof;
    return std::fflush(stream->file) == 0 ? 0 : kStreamEof;
}

int StreamSync(DosStream* stream) {
    if (CountFileOp(FileOp::Sync) != FaultOutcome::None || stream == nullptr) return kStreamEof;
    if (std::fflush(stream->file) != 0) return kStreamEof;
    return fsync(fileno(stream->file)) == 0 ? 0 : kStreamEof;
}

bool DosIdentifyStream(DosStream* stream, DosFileIdentity* identity) {
    struct stat info {};
    if (stream == nullptr || identity == nullptr || fstat(fileno(stream->file), &info) != 0) {
        return false;
    }
    *identity = IdentityOf(info);
    return true;
}

int32_t StreamLength(DosStream* stream) {
    struct stat info {};
    // Streams that write are unbuffered, so the host's length holds every byte written.
    if (stream == nullptr || fstat(fileno(stream->file), &info) != 0 ||
        info.st_size > INT32_MAX) {
        return -1;
    }
    return static_cast<int32_t>(info.st_size);
}

int StreamLock(DosStream* stream, int kind) {
    if (CountFileOp(FileOp::Lock) != FaultOutcome::None || stream == nullptr) return -1;
    return LockHostDescriptor(fileno(stream->file), kind);
}

int StreamCopyMode(DosStream* stream, const char* modelPath) {
    if (CountFileOp(FileOp::Mode) != FaultOutcome::None || stream == nullptr) return -1;
    std::string hostPath;
    struct stat model {};
    if (!ResolveHostPath(modelPath, LastComponent::MustExist, &hostPath) ||
        !IsOrdinaryFile(hostPath) || stat(hostPath.c_str(), &model) != 0) {
        return -1;
    }
    return fchmod(fileno(stream->file), model.st_mode & kPermissionBits) == 0 ? 0 : -1;
}

int StreamClose(DosStream* stream) {
    // A close that fails still releases the stream, as the host's does.
    bool failed = CountFileOp(FileOp::Close) != FaultOutcome::None;
    if (stream == nullptr) return kStreamEof;
    // fclose fails when its final flush or the host's close does.
    int result = std::fclose(stream->file);
    delete stream;
    return result == 0 && !failed ? 0 : kStreamEof;
}

// The candidate names of a temporary file: the base with ".$00" to ".$99".
constexpr int kTemporaryNames = 100;

static std::string TemporaryName(const std::string& base, int index) {
    return base + ".$" + static_cast<char>('0' + index / 10) + static_cast<char>('0' + index % 10);
}

DosStream* StreamCreateTemporary(const char* besidePath, char* createdPath, size_t capacity) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return nullptr;
    if (besidePath == nullptr || createdPath == nullptr) return nullptr;
    const std::string beside = besidePath;
    size_t nameStart = beside.find_last_of("/\\:") + 1;  // 0 when there is no directory
    std::string base = beside.substr(nameStart);
    base = base.substr(0, base.find_last_of('.'));
    if (base.empty() || base[0] == '.') return nullptr;  // a new name never begins with '.'
    const std::string directory = beside.substr(0, nameStart);
    for (int index = 0; index < kTemporaryNames; ++index) {
        std::string candidate = directory + TemporaryName(base, index);
        std::string hostPath;
        if (candidate.size() >= capacity ||
            !ResolveHostPath(candidate.c_str(), LastComponent::MayBeMissing, &hostPath)) {
            return nullptr;
        }
        // A name matching an existing entry in any letter case resolves to it, so the
        // exclusive create refuses it too.
        int descriptor = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                              kNewFilePermissions);
        if (descriptor < 0 && errno == EEXIST) continue;
        if (descriptor < 0) return nullptr;
        DosStream* stream = WrapDescriptor(descriptor, "wb", true);
        if (stream == nullptr) {
            unlink(hostPath.c_str());
            return nullptr;
        }
        std::memcpy(createdPath, candidate.c_str(), candidate.size() + 1);
        return stream;
    }
    return nullptr;
}
