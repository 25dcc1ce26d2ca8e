// The temporary directory of a test: made with mkdtemp so that parallel tests never share
// one, and removed whole at the end.
#include "tests/support/temp_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Ties a scratch directory to the life of one object: the constructor creates it and the
// destructor deletes it. The other methods take names relative to it and resolve them through
// File, so path_ is their only state and stays fixed after construction. Failing to create the
// directory or write a file throws, which stops a test from running on missing input.
TempDirectory::TempDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "artwheel-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string must be writable and
    // afterwards holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    // The error_code form reports a failed removal without throwing; an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDirectory::File(const std::string& relative) const {
    return path_ + "/" + relative;
}

void TempDirectory::Write(const std::string& relative, const std::string& content) const {
    std::ofstream out(File(relative), std::ios::binary | std::ios::trunc);
    out << content;
    // Catches a failed open as well, since output to an unopened stream leaves it failed. Parent
    // directories are not created here.
    if (!out) {
        throw std::runtime_error("cannot write " + File(relative));
    }
}

std::string TempDirectory::Read(const std::string& relative) const {
    std::ifstream in(File(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempDirectory::Has(const std::string& relative) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(File(relative), ignored));
}

void TempDirectory::MakeDirectory(const std::string& relative) const {
    std::filesystem::create_directories(File(relative));
}

std::vector<std::string> TempDirectory::List(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(File(relative))) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}
