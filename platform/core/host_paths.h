// The host file rules: '/', '\' and ':' separate components, each component matched to a
// directory entry exactly or else without regard to ASCII case, and what counts as an
// ordinary file. Private to the core.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/dos.h"

enum class LastComponent {
    MustExist,
    MayBeMissing,  // kept as spelled when no entry matches, for files about to be created
};

// The host path of an existing entry (or of one to create); false when a directory on the
// way is missing or the path is empty.
bool ResolveHostPath(const char* path, LastComponent last, std::string* hostPath);

// What stands at a resolved host path, from the queries that found it, so that the calls
// on one path ask the host about it once.
struct HostEntry {
    std::string path;      // the host path
    bool exists = false;   // an entry stands there, a link leading nowhere included
    bool reached = false;  // it exists and leads somewhere (through a last link too)
    bool ordinary = false; // an ordinary file, reached through a last link too
    struct stat info {};   // the record of what it reaches, when reached
};
bool ResolveHostEntry(const char* path, LastComponent last, HostEntry* entry);

// A folder run's listing of a host directory (its entries' stored names), taken once: from
// then on a name with no exact entry there is matched against it instead of reading the
// directory again.
void RememberListing(const std::string& hostDirectory, const std::vector<std::string>& names);

// The last component of a host path: the name as the file system stores it.
std::string StoredName(const std::string& hostPath);

// The folder that holds a host path's last component ("." for a bare name).
std::string FolderOf(const std::string& hostPath);

// The device and inode the host's record of a file gives.
DosFileIdentity IdentityOf(const struct stat& info);

// A regular file whose name does not begin with '.'.
bool IsOrdinaryFile(const std::string& hostPath);

// The host's SEEK_* for a DOS seek origin; -1 for an unknown one.
int HostOrigin(int origin);
