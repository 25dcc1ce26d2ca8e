// The unprivileged child of a permission test: a fork that drops to the user and group
// "nobody" stands for, so the host checks modes as it does for any user.
#include "tests/support/unprivileged_child.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;

bool DropPrivileges() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 &&
           setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) == 0 &&
           setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0;
}
}  // namespace

bool GiveToUnprivilegedUser(const std::string& path) {
    if (geteuid() != 0) return true;
    // The links themselves, never what they lead to.
    bool given = lchown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) == 0;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return given;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        given = lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup) == 0 && given;
    }
    return given;
}

bool RunAsUnprivilegedUser(const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) _exit(DropPrivileges() && body() ? 0 : 1);
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
