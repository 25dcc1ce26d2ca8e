// Buffered binary streams over ordinary files, their locks and modes, and new temporary files
// beside one. Streams that write are unbuffered, so that a write that fails (a full disk)
// says so at once instead of at the close.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/core/dos_stream_record.h"
#include "platform/core/file_fault_check.h"
#include "platform/core/host_locks.h"
#include "platform/core/host_paths.h"
#include "platform/core/kept_replaced_files.h"
#include "platform/dos.h"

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
constexpr size_t kReadBufferSize = 64 * 1024;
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

DosStream* WrapDescriptor(int descriptor, const char* hostMode, bool writes) {
    if (std::strcmp(hostMode, "wb") == 0) return new DosStream{descriptor, nullptr};
    // Streams that only read are read in large pieces: their readers take a file from its
    // start to its end, a record at a time.
    if (!writes) {
        auto* stream = new DosStream{descriptor, nullptr};
        stream->reads = true;
        stream->buffer.resize(kReadBufferSize);
        return stream;
    }
    FILE* file = fdopen(descriptor, hostMode);
    if (file == nullptr) {
        close(descriptor);
        return nullptr;
    }
    setvbuf(file, nullptr, _IONBF, 0);
    return new DosStream{descriptor, file};
}

DosStream* StreamOpen(const char* path, const char* mode) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return nullptr;
    const StreamMode* known = FindMode(mode);
    HostEntry entry;
    if (known == nullptr || !ResolveHostEntry(path, known->last, &entry)) return nullptr;
    // An existing entry must be an ordinary file; a new one gets an ordinary name.
    if (entry.exists ? !entry.ordinary : StoredName(entry.path)[0] == '.') return nullptr;
    int descriptor =
        open(entry.path.c_str(), known->flags | O_CLOEXEC | O_NOCTTY, kNewFilePermissions);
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
    if (stream->reads) return ReadAhead(stream, static_cast<char*>(buffer), bytes) / size;
    if (stream->file == nullptr) return 0;
    return std::fread(buffer, 1, bytes, stream->file) / size;
}

// Writes bytes at the stream's kept offset, which moves past what was written; the bytes
// moved, fewer only when the host refused the rest.
static size_t WriteAtPlace(DosStream* stream, const char* bytes, size_t count) {
    size_t moved = 0;
    while (moved < count) {
        const ssize_t step =
            pwrite(stream->descriptor, bytes + moved, count - moved, stream->place);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) break;
        moved += static_cast<size_t>(step);
        stream->place += step;
    }
    return moved;
}

size_t StreamWrite(const void* buffer, size_t size, size_t count, DosStream* stream) {
    FaultOutcome outcome = CountFileOp(FileOp::Write);
    if (outcome == FaultOutcome::Fail || stream == nullptr || buffer == nullptr || size == 0) {
        return 0;
    }
    if (count > SIZE_MAX / size) return 0;
    size_t bytes = AllowedBytes(outcome, size * count);
    if (stream->file != nullptr) return std::fwrite(buffer, 1, bytes, stream->file) / size;
    return WriteAtPlace(stream, static_cast<const char*>(buffer), bytes) / size;
}

int StreamGetc(DosStream* stream) {
    // One byte read is a read like any other for the fault seam; shortened, it moves none.
    if (CountFileOp(FileOp::Read) != FaultOutcome::None || stream == nullptr) return kStreamEof;
    if (stream->reads) {
        unsigned char byte = 0;
        return ReadAhead(stream, reinterpret_cast<char*>(&byte), 1) == 1 ? byte : kStreamEof;
    }
    if (stream->file == nullptr) return kStreamEof;
    int c = std::fgetc(stream->file);
    return c == EOF ? kStreamEof : c;
}

int StreamSeek(DosStream* stream, int32_t offset, int origin) {
    if (CountFileOp(FileOp::Seek) != FaultOutcome::None || stream == nullptr) return -1;
    int whence = HostOrigin(origin);
    if (whence < 0) return -1;
    if (stream->reads) return SeekReadAhead(stream, offset, whence);
    if (stream->file != nullptr) return std::fseek(stream->file, offset, whence) == 0 ? 0 : -1;
    off_t base = whence == SEEK_SET ? 0 : stream->place;
    struct stat info {};
    if (whence == SEEK_END) {
        if (fstat(stream->descriptor, &info) != 0) return -1;
        base = info.st_size;
    }
    if (base + offset < 0) return -1;
    stream->place = base + offset;
    return 0;
}

void StreamRewind(DosStream* stream) {
    if (stream == nullptr) return;
    if (stream->reads) {
        SeekReadAhead(stream, 0, SEEK_SET);
        return;
    }
    if (stream->file == nullptr) {
        stream->place = 0;
        return;
    }
    std::rewind(stream->file);
}

bool StreamAtEnd(DosStream* stream) {
    if (stream == nullptr) return true;
    if (stream->reads) return stream->atEnd;
    return stream->file != nullptr && std::feof(stream->file) != 0;
}

// Hands what a host stream holds to the host; a stream that only writes holds nothing, and
// one that only reads nothing to hand over.
static bool HandOver(DosStream* stream) {
    return stream->file == nullptr || std::fflush(stream->file) == 0;
}

int StreamFlush(DosStream* stream) {
    if (CountFileOp(FileOp::Flush) != FaultOutcome::None || stream == nullptr) return kStreamEof;
    return HandOver(stream) ? 0 : kStreamEof;
}

int StreamSync(DosStream* stream) {
    if (CountFileOp(FileOp::Sync) != FaultOutcome::None || stream == nullptr) return kStreamEof;
    if (!HandOver(stream)) return kStreamEof;
    return fsync(stream->descriptor) == 0 ? 0 : kStreamEof;
}

bool DosIdentifyStream(DosStream* stream, DosFileIdentity* identity) {
    struct stat info {};
    if (stream == nullptr || identity == nullptr || fstat(stream->descriptor, &info) != 0) {
        return false;
    }
    *identity = IdentityOf(info);
    return true;
}

int32_t StreamLength(DosStream* stream) {
    struct stat info {};
    // Streams that write are unbuffered, so the host's length holds every byte written.
    if (stream == nullptr || fstat(stream->descriptor, &info) != 0 ||
        info.st_size > INT32_MAX) {
        return -1;
    }
    return static_cast<int32_t>(info.st_size);
}

int StreamLock(DosStream* stream, int kind) {
    if (CountFileOp(FileOp::Lock) != FaultOutcome::None || stream == nullptr) return -1;
    return LockHostDescriptor(stream->descriptor, kind);
}

int StreamCopyMode(DosStream* stream, const char* modelPath) {
    if (CountFileOp(FileOp::Mode) != FaultOutcome::None || stream == nullptr) return -1;
    HostEntry model;
    if (!ResolveHostEntry(modelPath, LastComponent::MustExist, &model) || !model.ordinary) {
        return -1;
    }
    return fchmod(stream->descriptor, model.info.st_mode & kPermissionBits) == 0 ? 0 : -1;
}

int StreamClose(DosStream* stream) {
    // A close that fails still releases the stream, as the host's does.
    bool failed = CountFileOp(FileOp::Close) != FaultOutcome::None;
    if (stream == nullptr) return kStreamEof;
    // fclose fails when its final flush or the host's close does.
    int result = stream->file != nullptr ? std::fclose(stream->file) : close(stream->descriptor);
    delete stream;
    return result == 0 && !failed ? 0 : kStreamEof;
}

// The candidate names of a temporary file: the base with ".$00" to ".$99".
constexpr int kTemporaryNames = 100;

static std::string TemporaryName(const std::string& base, int index) {
    return base + ".$" + static_cast<char>('0' + index / 10) + static_cast<char>('0' + index % 10);
}

// What became of a temporary file just created under its name: held, under its lock; lost
// to another run's cleanup, which took the name between the create and the lock (the
// descriptor is closed, and the cleanup removes the file); or refused a lock by the host
// (the file is removed and closed).
enum class TemporaryHold { Held, Lost, Refused };

static bool NamesDescriptor(const std::string& hostPath, int descriptor) {
    struct stat named {};
    struct stat open {};
    return stat(hostPath.c_str(), &named) == 0 && fstat(descriptor, &open) == 0 &&
           IdentityOf(named) == IdentityOf(open);
}

// The exclusive lock is what tells a live run's temporary file from a killed run's.
static TemporaryHold HoldCreated(int descriptor, const std::string& hostPath) {
    const int locked = TryLockHostDescriptor(descriptor, kDosLockExclusive);
    if (locked == 0 && NamesDescriptor(hostPath, descriptor)) return TemporaryHold::Held;
    if (locked == 0 || locked == kHostLockBusy) {
        close(descriptor);
        return TemporaryHold::Lost;
    }
    if (NamesDescriptor(hostPath, descriptor)) unlink(hostPath.c_str());
    close(descriptor);
    return TemporaryHold::Refused;
}

static DosStream* CreateTemporary(const char* besidePath, char* createdPath, size_t capacity) {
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
        const TemporaryHold hold = HoldCreated(descriptor, hostPath);
        if (hold == TemporaryHold::Lost) continue;
        if (hold == TemporaryHold::Refused) return nullptr;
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

DosStream* StreamCreateTemporary(const char* besidePath, char* createdPath, size_t capacity) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return nullptr;
    return CreateTemporary(besidePath, createdPath, capacity);
}

bool DosTemporaryPath(const char* besidePath, int index, char* path, size_t capacity) {
    if (besidePath == nullptr || path == nullptr || index < 0 || index >= kTemporaryNames) {
        return false;
    }
    const std::string beside = besidePath;
    const size_t nameStart = beside.find_last_of("/\\:") + 1;
    std::string base = beside.substr(nameStart);
    base = base.substr(0, base.find_last_of('.'));
    if (base.empty() || base[0] == '.') return false;
    const std::string candidate = beside.substr(0, nameStart) + TemporaryName(base, index);
    if (candidate.size() >= capacity) return false;
    std::memcpy(path, candidate.c_str(), candidate.size() + 1);
    return true;
}

// A folder whose entries take no more than this is read whole in a call or two, fewer than
// a query for each temporary name; a larger one is asked name by name, so that a folder of
// thousands of files costs no more than a small one.
constexpr off_t kListedFolderBytes = 64 * 1024;

// The entries of a small folder, read at once; false (names untouched) for a folder too
// large to be worth reading, or one that cannot be read.
static bool ListSmallFolder(const std::string& hostFolder, std::set<std::string>* names) {
    const int descriptor = open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat info {};
    DIR* entries = nullptr;
    if (fstat(descriptor, &info) != 0 || info.st_size > kListedFolderBytes ||
        (entries = fdopendir(descriptor)) == nullptr) {
        close(descriptor);
        return false;
    }
    while (const dirent* entry = readdir(entries)) names->insert(entry->d_name);
    closedir(entries);
    return true;
}

int DosFindTemporaries(const char* besidePath, DosTemporaryEach each, void* context) {
    if (besidePath == nullptr || each == nullptr) return -1;
    const std::string beside = besidePath;
    const size_t nameStart = beside.find_last_of("/\\:") + 1;
    std::string hostFolder = ".";
    if (nameStart > 0 &&
        !ResolveHostPath(beside.substr(0, nameStart).c_str(), LastComponent::MustExist,
                         &hostFolder)) {
        return -1;
    }
    std::set<std::string> standing;
    const bool listed = ListSmallFolder(hostFolder, &standing);
    for (int index = 0; index < kTemporaryNames; ++index) {
        char spelled[kDosNameCapacity * 4];
        if (!DosTemporaryPath(besidePath, index, spelled, sizeof spelled)) return 0;
        // Only the names as spelled: an entry that differs in letter case is not one of them.
        if (listed && standing.count(spelled + nameStart) == 0) continue;
        struct stat info {};
        const std::string host = hostFolder + "/" + (spelled + nameStart);
        if (lstat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode)) each(spelled, context);
    }
    return 0;
}

bool HostReachesOpenFiles() {
    static const bool reaches = access("/proc/self/fd", X_OK) == 0;
    return reaches;
}

// Where the host reaches an open file by path, so that an unnamed file can be linked.
static std::string DescriptorPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// An unnamed file in the folder that holds besidePath, or -1 where the file system (or a
// host without /proc) cannot make and later name one.
static int CreateUnnamed(const char* besidePath) {
    if (NoUnnamedFiles() || !HostReachesOpenFiles()) return -1;
    std::string hostPath;
    if (!ResolveHostPath(besidePath, LastComponent::MayBeMissing, &hostPath)) return -1;
    const size_t slash = hostPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
    const int descriptor =
        open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFilePermissions);
    // Locked before it can have a name, so that no cleanup ever takes it for a killed run's.
    if (descriptor >= 0 && TryLockHostDescriptor(descriptor, kDosLockExclusive) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

DosStream* StreamCreateNew(const char* besidePath, char* createdPath, size_t capacity) {
    if (CountFileOp(FileOp::Open) != FaultOutcome::None) return nullptr;
    if (besidePath == nullptr || createdPath == nullptr || capacity == 0) return nullptr;
    const int descriptor = CreateUnnamed(besidePath);
    if (descriptor < 0) return CreateTemporary(besidePath, createdPath, capacity);
    createdPath[0] = '\0';
    return WrapDescriptor(descriptor, "wb", true);
}

// Links the unnamed file open on descriptor at `to` when nothing is there; otherwise links
// it at the first free temporary name beside `to` and renames that over `to`.
static bool NameUnnamed(int descriptor, const std::string& to) {
    const std::string from = DescriptorPath(descriptor);
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST || !IsOrdinaryFile(to)) return false;
    for (int index = 0; index < kTemporaryNames; ++index) {
        char spelled[kDosNameCapacity * 4];
        std::string temporary;
        if (!DosTemporaryPath(to.c_str(), index, spelled, sizeof spelled) ||
            !ResolveHostPath(spelled, LastComponent::MayBeMissing, &temporary)) {
            return false;
        }
        if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        KeepReplacedFile(AT_FDCWD, to.c_str());
        if (rename(temporary.c_str(), to.c_str()) == 0) return true;
        unlink(temporary.c_str());
        return false;
    }
    return false;
}

int StreamPutInPlace(DosStream* stream, const char* createdPath, const char* existingPath) {
    if (stream == nullptr || createdPath == nullptr) return -1;
    if (createdPath[0] != '\0') return DosReplaceFile(createdPath, existingPath);
    if (CountFileOp(FileOp::Replace) != FaultOutcome::None) return -1;
    HostEntry to;
    if (!ResolveHostEntry(existingPath, LastComponent::MayBeMissing, &to)) return -1;
    // Only an ordinary file is replaced; a missing target gets an ordinary name.
    if (to.exists ? !to.ordinary : StoredName(to.path)[0] == '.') return -1;
    if (!HandOver(stream)) return -1;
    return NameUnnamed(stream->descriptor, to.path) ? 0 : -1;
}

int StreamReserve(DosStream* stream, uint32_t length) {
    if (CountFileOp(FileOp::Write) != FaultOutcome::None || stream == nullptr) return -1;
    const int result = posix_fallocate(stream->descriptor, 0, static_cast<off_t>(length));
    if (result == 0) return 0;
    return result == EOPNOTSUPP || result == EINVAL ? kDosReserveUnsupported : -1;
}
