// Resolving DOS-style paths on the host file system.
#include "platform/core/host_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <vector>

static bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

static bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

static bool Exists(const std::string& hostPath) {
    struct stat info {};
    return lstat(hostPath.c_str(), &info) == 0;
}

static std::string Join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

static std::string FoldAsciiCase(const std::string& name) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(), LowerAscii);
    return folded;
}

// The directories a folder run listed: for each, its names folded to lower case, each with
// the first stored name (in byte order) that folds to it.
static std::map<std::string, std::map<std::string, std::string>>& Listings() {
    static std::map<std::string, std::map<std::string, std::string>> listings;
    return listings;
}

void RememberListing(const std::string& hostDirectory, const std::vector<std::string>& names) {
    std::map<std::string, std::string>& listing = Listings()[hostDirectory];
    listing.clear();
    for (const std::string& name : names) {
        auto [known, added] = listing.emplace(FoldAsciiCase(name), name);
        if (!added && name < known->second) known->second = name;
    }
}

// The first entry of the directory (in byte order) that differs from a component only in
// ASCII case, for a component with no exact entry.
static bool MatchIgnoringCase(const std::string& directory, const std::string& component,
                              std::string* entry) {
    const auto listed = Listings().find(directory);
    if (listed != Listings().end()) {
        const auto match = listed->second.find(FoldAsciiCase(component));
        if (match == listed->second.end()) return false;
        *entry = match->second;
        return true;
    }
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) return false;
    std::vector<std::string> candidates;
    while (const dirent* found = readdir(listing)) {
        if (SameIgnoringAsciiCase(found->d_name, component)) candidates.emplace_back(found->d_name);
    }
    closedir(listing);
    if (candidates.empty()) return false;
    *entry = *std::min_element(candidates.begin(), candidates.end());
    return true;
}

// The entry of the directory that a component names: the exact name when it exists, else
// the first (in byte order) that differs only in ASCII case.
static bool MatchEntry(const std::string& directory, const std::string& component,
                       std::string* entry) {
    if (Exists(Join(directory, component))) {
        *entry = component;
        return true;
    }
    return MatchIgnoringCase(directory, component, entry);
}

static std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (!IsSeparator(c)) {
            current += c;
        } else if (!current.empty()) {
            parts.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

static bool IsDirectory(const std::string& hostPath) {
    struct stat info {};
    return stat(hostPath.empty() ? "." : hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The components joined as spelled, from "/" for an absolute path.
static std::string Spelled(const std::string& start, const std::vector<std::string>& parts,
                           size_t count) {
    std::string joined = start;
    for (size_t i = 0; i < count; ++i) joined = Join(joined, parts[i]);
    return joined;
}

// The walk from component to component, matching each against its directory's entries.
static bool WalkComponents(const std::string& start, const std::vector<std::string>& parts,
                           LastComponent last, std::string* hostPath) {
    std::string resolved = start;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool isLast = i + 1 == parts.size();
        if (!IsDirectory(resolved)) return false;
        std::string entry;
        if (!MatchEntry(resolved, parts[i], &entry)) {
            if (!isLast || last == LastComponent::MustExist) return false;
            entry = parts[i];
        }
        resolved = Join(resolved, entry);
    }
    *hostPath = resolved;
    return true;
}

// Resolves path, and gives the record of its entry when the queries on the way found one
// (*found false when they did not look).
static bool Resolve(const char* path, LastComponent last, std::string* hostPath,
                    struct stat* record, bool* found) {
    *found = false;
    if (path == nullptr || *path == '\0') return false;
    std::string text = path;
    std::vector<std::string> parts = Components(text);
    if (parts.empty()) return false;
    // Only a leading '/' or '\\' makes a path absolute; "C:" is a component like any other.
    const std::string start = (text[0] == '/' || text[0] == '\\') ? "/" : "";
    // When the path stands as spelled, every folder on the way is one and every component
    // has its exact entry, which the walk would choose at each step: one query of the host
    // stands for all of them. So does a folder that stands as spelled for all but the last.
    const std::string spelled = Spelled(start, parts, parts.size());
    if (lstat(spelled.c_str(), record) == 0) {
        *found = true;
        *hostPath = spelled;
        return true;
    }
    // A folder a run listed stands as that listing says, which the match below reads.
    const std::string folder = Spelled(start, parts, parts.size() - 1);
    if (Listings().count(folder) == 0 && !IsDirectory(folder)) {
        return WalkComponents(start, parts, last, hostPath);
    }
    std::string entry;
    if (!MatchIgnoringCase(folder, parts.back(), &entry)) {
        if (last == LastComponent::MustExist) return false;
        entry = parts.back();
    }
    *hostPath = Join(folder, entry);
    return true;
}

bool ResolveHostPath(const char* path, LastComponent last, std::string* hostPath) {
    struct stat record {};
    bool found = false;
    return Resolve(path, last, hostPath, &record, &found);
}

bool ResolveHostEntry(const char* path, LastComponent last, HostEntry* entry) {
    *entry = HostEntry{};
    struct stat record {};
    bool found = false;
    if (!Resolve(path, last, &entry->path, &record, &found)) return false;
    entry->exists = found || lstat(entry->path.c_str(), &record) == 0;
    if (!entry->exists) return true;
    // A link is followed to what it leads to; anything else is its own record.
    entry->reached = !S_ISLNK(record.st_mode) || stat(entry->path.c_str(), &record) == 0;
    if (!entry->reached) return true;
    entry->info = record;
    const std::string name = StoredName(entry->path);
    entry->ordinary = !name.empty() && name[0] != '.' && S_ISREG(record.st_mode);
    return true;
}

std::string StoredName(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string FolderOf(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

DosFileIdentity IdentityOf(const struct stat& info) {
    return DosFileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

bool IsOrdinaryFile(const std::string& hostPath) {
    struct stat info {};
    std::string name = StoredName(hostPath);
    return !name.empty() && name[0] != '.' && stat(hostPath.c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
}
