// The unprivileged child of a permission test: a fork that drops to the user and group
// "nobody" stands for, so the host checks modes as it does for any user. The programs it
// runs are copied first where that user can reach them, as the build tree may lie in a
// folder only the superuser may enter (root's own home, mode 0700).
#include "tests/support/unprivileged_child.h"

#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace {
namespace fs = std::filesystem;

constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

// The programs the tests run, by the paths the build gives them.
const char* const kPrograms[] = {
#ifdef ARTWHEEL_SHEET_COMMAND
    ARTWHEEL_SHEET_COMMAND,
#endif
#ifdef ARTWHEEL_EXTRACT_COMMAND
    ARTWHEEL_EXTRACT_COMMAND,
#endif
#ifdef ARTWHEEL_PACK_COMMAND
    ARTWHEEL_PACK_COMMAND,
#endif
#ifdef ARTWHEEL_CATALOG_COMMAND
    ARTWHEEL_CATALOG_COMMAND,
#endif
    nullptr,
};

// In the child: each program's path, and the path of its copy that the child may run.
std::map<std::string, std::string>& Copies() {
    static std::map<std::string, std::string> copies;
    return copies;
}

bool DropPrivileges() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 &&
           setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) == 0 &&
           setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0;
}

// A folder of the system's temporary folder that every user may enter and read, holding a
// copy of each program (they link only the system's libraries); empty when none was made.
std::string CopyPrograms() {
    std::string folder = (fs::temp_directory_path() / "artwheel-programs-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr || chmod(folder.c_str(), 0755) != 0) return {};
    for (const char* const* program = kPrograms; *program != nullptr; ++program) {
        const std::string copy = folder + "/" + fs::path(*program).filename().string();
        std::error_code failed;
        if (!fs::copy_file(*program, copy, failed) || chmod(copy.c_str(), 0755) != 0) {
            fs::remove_all(folder, failed);
            return {};
        }
        Copies()[*program] = copy;
    }
    return folder;
}
}  // namespace

bool GiveToUnprivilegedUser(const std::string& path) {
    if (geteuid() != 0) return true;
    // The links themselves, never what they lead to.
    bool given = lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) == 0;
    if (!fs::is_directory(fs::symlink_status(path))) return given;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        given = lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup) == 0 && given;
    }
    return given;
}

std::string ReachableProgram(const std::string& program) {
    const auto copy = Copies().find(program);
    return copy == Copies().end() ? program : copy->second;
}

bool RunAsUnprivilegedUser(const std::function<bool()>& body) {
    const std::string copies = geteuid() == 0 ? CopyPrograms() : std::string();
    if (geteuid() == 0 && copies.empty()) return false;
    const pid_t child = fork();
    if (child == 0) _exit(DropPrivileges() && body() ? 0 : 1);
    int status = 0;
    const bool ended = child > 0 && waitpid(child, &status, 0) == child;
    Copies().clear();
    std::error_code ignored;
    if (!copies.empty()) fs::remove_all(copies, ignored);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
