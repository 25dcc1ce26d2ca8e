// The clipboard keeper: the program re-started with a private option, handed the picture
// through a pipe on its standard input, which serves it as xclip does and then exits.
#include "platform/qt/clipboard_keeper.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/byte_layout.h"
#include "platform/qt/clipboard_image.h"

extern char** environ;

namespace {

constexpr char kKeeperOption[] = "--artwheel-keep-clipboard";
// The hand-over: this tag, the block's length (32 bits, little-endian), the block.
constexpr char kHandOverTag[] = "ArtWheel picture\n";
constexpr size_t kTagSize = sizeof kHandOverTag - 1;
constexpr size_t kLengthSize = 4;
// A clipboard block is never larger (48 header bytes and the 65,152-byte display bitmap).
constexpr uint32_t kLargestBlock = 65200;

// Keeping outlives the window system's connection of a Wayland client: a window-less client
// there can neither see nor take the clipboard. Only X11 lets a process without a window
// own it.
bool PlatformLetsKeeperServe() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool ReadWhole(int descriptor, BYTE* bytes, size_t count) {
    while (count > 0) {
        const ssize_t got = read(descriptor, bytes, count);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        count -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteWhole(int descriptor, const BYTE* bytes, size_t count) {
    while (count > 0) {
        const ssize_t put = write(descriptor, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= static_cast<size_t>(put);
    }
    return true;
}

std::optional<std::vector<BYTE>> ReadHandOver(int descriptor) {
    BYTE tag[kTagSize];
    BYTE length[kLengthSize];
    if (!ReadWhole(descriptor, tag, kTagSize) || std::memcmp(tag, kHandOverTag, kTagSize) != 0 ||
        !ReadWhole(descriptor, length, kLengthSize)) {
        return std::nullopt;
    }
    const uint32_t size = ReadLe32(length);
    if (size == 0 || size > kLargestBlock) return std::nullopt;
    std::vector<BYTE> block(size);
    if (!ReadWhole(descriptor, block.data(), block.size())) return std::nullopt;
    return block;
}

// The program holds the pipe's other end until its process ends.
void WaitForProgramEnd(int descriptor) {
    BYTE ignored[64];
    while (true) {
        const ssize_t got = read(descriptor, ignored, sizeof ignored);
        if (got == 0 || (got < 0 && errno != EINTR)) return;
    }
}

bool SendHandOver(int descriptor, const std::vector<BYTE>& block) {
    BYTE length[kLengthSize];
    WriteLe32(length, static_cast<uint32_t>(block.size()));
    return WriteWhole(descriptor, reinterpret_cast<const BYTE*>(kHandOverTag), kTagSize) &&
           WriteWhole(descriptor, length, kLengthSize) &&
           WriteWhole(descriptor, block.data(), block.size());
}

// The keeper in a session of its own, so that closing the terminal the program was started
// from leaves it, with the pipe as its input, nothing as its output and no other descriptor
// of the program.
bool StartKeeper(int input) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char program[] = "/proc/self/exe";
    char option[sizeof kKeeperOption];
    std::memcpy(option, kKeeperOption, sizeof kKeeperOption);
    char* arguments[] = {program, option, nullptr};
    pid_t keeper = 0;
    const int failed = posix_spawn(&keeper, program, &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0;
}

bool ClipboardHoldsNothing(const QClipboard* clipboard) {
    const QMimeData* contents = clipboard->mimeData();
    return contents == nullptr || contents->formats().isEmpty();
}

}  // namespace

bool IsClipboardKeeperCall(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], kKeeperOption) != 0) return false;
    struct stat input;
    return fstat(STDIN_FILENO, &input) == 0 && S_ISFIFO(input.st_mode);
}

namespace {

// Qt ends the process when it cannot open the display, which a loaded X server may refuse
// for a moment just after the program's own connection closed. So the display is opened in a
// child, started again while it fails; the child serves only once this process has gone, so
// that one keeper stands whatever the number of tries.
constexpr int kKeeperStarts = 10;
constexpr useconds_t kKeeperRetryMicroseconds = 200000;

// The child's part: tells started once Qt holds the display, waits until its parent has
// ended (alive reaches its end), then offers the picture until another program copies.
int ServeClipboard(int argc, char** argv, const std::vector<BYTE>& block, int started,
                   int alive) {
    // The program was on X11, whatever chose it (an option, the environment).
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    const BYTE ready = 1;
    const bool told = WriteWhole(started, &ready, 1);
    close(started);
    if (!told) return 1;
    WaitForProgramEnd(alive);
    close(alive);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A clipboard manager, or a program that copied since, has the clipboard now.
    if (!ClipboardHoldsNothing(clipboard)) return 0;
    QMimeData* offer = PictureOffer(block);
    if (offer == nullptr) return 1;
    clipboard->setMimeData(offer);
    if (!clipboard->ownsClipboard()) return 0;
    QObject::connect(clipboard, &QClipboard::changed, &application,
                     [clipboard](QClipboard::Mode mode) {
                         if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) {
                             QCoreApplication::quit();
                         }
                     });
    // Qt ends the process itself when the display's connection breaks.
    return QGuiApplication::exec();
}

// One start of the child: true once its Qt holds the display (this process may then end);
// otherwise the child has ended and exitStatus says how (-1 when a signal ended it).
bool StartServing(int argc, char** argv, const std::vector<BYTE>& block, int& exitStatus) {
    int started[2];
    int alive[2];
    if (pipe2(started, O_CLOEXEC) != 0) return false;
    if (pipe2(alive, O_CLOEXEC) != 0) {
        close(started[0]);
        close(started[1]);
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(started[0]);
        close(alive[1]);
        _exit(ServeClipboard(argc, argv, block, started[1], alive[0]));
    }
    close(started[1]);
    close(alive[0]);
    BYTE ready = 0;
    const bool up = child > 0 && ReadWhole(started[0], &ready, 1);
    close(started[0]);
    // Held open to this process's end, which lets the serving child go on.
    if (up) return true;
    close(alive[1]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    exitStatus = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

}  // namespace

int RunClipboardKeeper(int argc, char** argv) {
    const std::optional<std::vector<BYTE>> block = ReadHandOver(STDIN_FILENO);
    if (!block) return 1;
    WaitForProgramEnd(STDIN_FILENO);
    for (int start = 0; start < kKeeperStarts; ++start) {
        int exitStatus = -1;
        if (StartServing(argc, argv, *block, exitStatus)) return 0;
        // A child that ended by itself decided so; one that Qt stopped is started again.
        if (exitStatus >= 0) return exitStatus;
        usleep(kKeeperRetryMicroseconds);
    }
    return 1;
}

void HandClipboardToKeeper() {
    if (!PlatformLetsKeeperServe()) return;
    // Hear first whether another program has taken the clipboard since the last copy.
    QCoreApplication::processEvents();
    const std::vector<BYTE>& picture = PictureOfferedLast();
    if (picture.empty() || !QGuiApplication::clipboard()->ownsClipboard()) return;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    const bool started = StartKeeper(pipeEnds[0]);
    close(pipeEnds[0]);
    // The writing end stays open to the end of this process, which is how the keeper hears
    // of it.
    if (!started || !SendHandOver(pipeEnds[1], picture)) close(pipeEnds[1]);
}
