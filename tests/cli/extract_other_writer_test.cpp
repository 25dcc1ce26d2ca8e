// artwheel-extract while another program changes the library, as ArtWheel's edits do (in
// place, under exclusive locks on both files): each run writes the library as it was
// before a change or as after it, never a picture under another's name, and with --force
// the folder then holds exactly that library's pictures and its index.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_messages.h"
#include "cli/extract_library.h"
#include "cli/index_csv.h"
#include "common/picture_records.h"
#include "tests/support/library_files.h"
#include "tests/support/png_images.h"
#include "tests/support/temp_directory.h"

namespace {

// Twelve pictures N0 to N11, and the same after three deletes: nine, padded to one digit.
const std::vector<int> kBefore = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<int> kAfter = {0, 1, 3, 4, 6, 8, 9, 10, 11};

Bytes Picture(int number) { return PatternedSmallPicture(static_cast<uint8_t>(number)); }

std::vector<std::string> Names(const std::vector<int>& numbers) {
    std::vector<std::string> names;
    for (const int number : numbers) names.push_back("N" + std::to_string(number));
    return names;
}

struct Version {
    Bytes data;
    Bytes names;
};

Version VersionOf(const std::vector<int>& numbers) {
    std::vector<Bytes> pictures;
    for (const int number : numbers) pictures.push_back(Picture(number));
    return {DataFileBytes(OldPrintShop, pictures), NamesFileBytes(Names(numbers))};
}

// Another program's edit: both files locked exclusively, then rewritten in place.
void Rewrite(const std::string& path, int descriptor, const Bytes& bytes) {
    ASSERT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()))
        << path;
    ASSERT_EQ(ftruncate(descriptor, static_cast<off_t>(bytes.size())), 0) << path;
}

int OpenLocked(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (descriptor >= 0 && fcntl(descriptor, F_OFD_SETLKW, &whole) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

void Edit(const SmallLibraryPaths& library, const Version& version) {
    const int data = OpenLocked(library.dataPath);
    const int names = OpenLocked(library.namesPath);
    ASSERT_GE(data, 0);
    ASSERT_GE(names, 0);
    Rewrite(library.dataPath, data, version.data);
    Rewrite(library.namesPath, names, version.names);
    close(names);
    close(data);
}

// Every pixel of the PNG at path as picture number's record has it.
bool ShowsPicture(const std::string& path, int number) {
    GreyImage image;
    if (!ReadGreyPng(path, image) || image.width != kSmallPictureWidth ||
        image.height != kSmallPictureHeight) {
        return false;
    }
    const Bytes record = Picture(number);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const bool ink = (record[y * kSmallPictureRowBytes + x / 8] >> (7 - x % 8)) & 1;
            if (image.at(x, y) != (ink ? 0 : 255)) return false;
        }
    }
    return true;
}

// The folder holds one version's pictures, each under its own name, and index.csv; nothing
// else.
void ExpectOneVersion(const TempDirectory& directory, const std::string& folder) {
    const std::map<std::string, std::string> index =
        IndexNamesByFile(directory.Read(folder + "/index.csv"));
    ASSERT_TRUE(index.size() == kBefore.size() || index.size() == kAfter.size()) << index.size();
    std::set<std::string> files = {"index.csv"};
    for (const auto& [file, name] : index) files.insert(file);
    std::map<std::string, std::string> stored;  // by the index's key
    for (const auto& entry : std::filesystem::directory_iterator(directory.File(folder))) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(files.count(IndexKey(name)), 1u) << name;
        stored[IndexKey(name)] = name;
    }
    for (const std::string& name : Names(index.size() == kBefore.size() ? kBefore : kAfter)) {
        const int number = std::stoi(name.substr(1));
        const auto listed = std::find_if(index.begin(), index.end(),
                                         [&](const auto& line) { return line.second == name; });
        ASSERT_NE(listed, index.end()) << name;
        EXPECT_TRUE(ShowsPicture(directory.File(folder + "/" + stored[listed->first]), number))
            << listed->first << " does not hold " << name;
    }
}

// Each run starts with the writer's next edit racing it; the writer waits for that state,
// not for a time.
TEST(ExtractOtherWriterTest, EachRunWritesTheLibraryAsBeforeOrAsAfterAnEdit) {
    TempDirectory directory;
    const SmallLibraryPaths library =
        WriteSmallLibrary(directory.path(), "RACE", OldPrintShop, {}, {});
    const Version versions[] = {VersionOf(kBefore), VersionOf(kAfter)};
    Edit(library, versions[0]);
    constexpr int kRuns = 24;
    std::atomic<int> started{0};
    std::thread writer([&] {
        for (int edit = 1; edit <= kRuns; ++edit) {
            while (started.load() < edit) std::this_thread::yield();
            Edit(library, versions[edit % 2]);
        }
    });
    std::string messages;
    KeepMessagesIn(&messages);
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        started.store(run);
        ExtractOptions options;
        options.force = true;
        EXPECT_EQ(ExtractLibrary(library.dataPath, directory.File("OUT"), options),
                  JobOutcome::Done)
            << messages;
        ExpectOneVersion(directory, "OUT");
    }
    KeepMessagesIn(nullptr);
    writer.join();
}

}  // namespace
