// A fresh directory under the system's temporary directory for one test, removed with
// everything in it when the test is done, and small helpers to put files in it.
#pragma once

#include <string>
#include <vector>

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative.
    std::string File(const std::string& relative) const;
    void Write(const std::string& relative, const std::string& content) const;
    std::string Read(const std::string& relative) const;  // empty when missing
    // Any entry, a dangling link included.
    bool Has(const std::string& relative) const;
    void MakeDirectory(const std::string& relative) const;
    // The directory's entries, sorted, without "." and "..".
    std::vector<std::string> List(const std::string& relative = "") const;

private:
    std::string path_;
};
