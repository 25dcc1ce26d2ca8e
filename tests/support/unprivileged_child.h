// Runs a test's body in a child process as an ordinary user, because the superuser (as the
// tests run in CI) may write any file whatever its mode, which hides every permission fault.
#pragma once

#include <functional>
#include <string>

// Gives the entry at path, and everything under it, to the user the child runs as, so that
// modes decide what the child may do. Does nothing unless the test runs as the superuser;
// false when an entry could not be given.
bool GiveToUnprivilegedUser(const std::string& path);

// Forks; the child drops to the unprivileged user and group (when it is the superuser),
// runs body and ends at once with its result. True when the child ended with true. The
// command-line programs are copied first where that user can reach them, wherever the build
// lies; RunCommand runs those copies in the child.
bool RunAsUnprivilegedUser(const std::function<bool()>& body);

// The path under which this process runs program: in the unprivileged child, that of its
// copy; elsewhere program itself.
std::string ReachableProgram(const std::string& program);
