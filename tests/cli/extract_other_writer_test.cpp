// artwheel-extract while another program changes the library: an edit in place under
// exclusive locks on both files, a careless tool renaming a pair of its own over the files
// one after the other, and Del in another desktop program. Each run writes the library as it
// was before the change or as after it, never a picture under another's name; with --force
// the folder then holds exactly that library's pictures and its index, and nothing is left
// beside the library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_messages.h"
#include "cli/extract_library.h"
#include "cli/index_csv.h"
#include "common/picture_records.h"
#include "library/picture_library.h"
#include "platform/file_faults.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/deleting_program.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/png_images.h"

namespace {

Bytes Picture(int number) { return PatternedSmallPicture(static_cast<uint8_t>(number)); }

// A library as a reader should take it: each name with its picture, in file order.
struct Version {
    std::vector<std::string> names;
    std::vector<Bytes> pictures;
};

Version VersionOf(const std::vector<int>& numbers) {
    Version version;
    for (const int number : numbers) {
        version.names.push_back("N" + std::to_string(number));
        version.pictures.push_back(Picture(number));
    }
    return version;
}

Bytes DataOf(const Version& version) { return DataFileBytes(OldPrintShop, version.pictures); }
Bytes NamesOf(const Version& version) { return NamesFileBytes(version.names); }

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
    Rewrite(library.dataPath, data, DataOf(version));
    Rewrite(library.namesPath, names, NamesOf(version));
    close(names);
    close(data);
}

// Every pixel of the PNG at path as record has it.
bool ShowsPicture(const std::string& path, const Bytes& record) {
    GreyImage image;
    if (!ReadGreyPng(path, image) || image.width != kSmallPictureWidth ||
        image.height != kSmallPictureHeight) {
        return false;
    }
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const bool ink = (record[y * kSmallPictureRowBytes + x / 8] >> (7 - x % 8)) & 1;
            if (image.at(x, y) != (ink ? 0 : 255)) return false;
        }
    }
    return true;
}

// The key index.csv gives the file of version's ith picture: its index, padded to the digits
// of the count, and its name.
std::string FileKey(const Version& version, size_t i) {
    const int digits = static_cast<int>(std::to_string(version.names.size()).size());
    char number[16];
    std::snprintf(number, sizeof number, "%0*zu", digits, i);
    return IndexKey(std::string(number) + "-" + version.names[i] + ".png");
}

std::map<std::string, std::string> IndexOf(const Version& version) {
    std::map<std::string, std::string> index;
    for (size_t i = 0; i < version.names.size(); ++i) index[FileKey(version, i)] = version.names[i];
    return index;
}

// Every file of a folder with its bytes; empty when there is no folder.
std::map<std::string, Bytes> FolderFiles(const std::string& folder) {
    std::map<std::string, Bytes> files;
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    }
    return files;
}

// The folder holds one of the versions, each picture under its own name, and index.csv;
// nothing else. Which one it holds, or null.
const Version* ExpectOneVersion(const std::string& folder,
                                const std::vector<const Version*>& versions) {
    const Bytes text = ReadFileBytes(folder + "/" + kIndexFileName);
    const std::map<std::string, std::string> index =
        IndexNamesByFile(std::string(text.begin(), text.end()));
    const Version* held = nullptr;
    for (const Version* version : versions) {
        if (IndexOf(*version) == index) held = version;
    }
    if (held == nullptr) {
        std::string listed;
        for (const auto& [file, name] : index) listed += file + "=" + name + " ";
        ADD_FAILURE() << "index.csv lists neither version: " << listed;
        return nullptr;
    }
    std::map<std::string, std::string> stored;  // by the index's key
    for (const auto& [name, bytes] : FolderFiles(folder)) {
        EXPECT_TRUE(name == kIndexFileName || index.count(IndexKey(name)) == 1) << "stray " << name;
        stored[IndexKey(name)] = name;
    }
    for (size_t i = 0; i < held->names.size(); ++i) {
        const std::string key = FileKey(*held, i);
        EXPECT_TRUE(stored.count(key) == 1 &&
                    ShowsPicture(folder + "/" + stored[key], held->pictures[i]))
            << key << " does not hold " << held->names[i] << "'s picture";
    }
    return held;
}

// ---- The writers --------------------------------------------------------------------------

// Each writer meets the run at a point of a sweep, counted from 1.
enum class Writer {
    EditInPlace,    // both files locked exclusively and rewritten, from another thread started
                    // at the entry of the run's nth file call
    RenameReplace,  // a pair written beside, renamed at the entry of the run's nth file call
                    // over the picture-data file and then over the names file, without a lock
    DeleteInDesktop,  // Del on picture 2 in another desktop program, standing at the entry of
                      // its own nth file call when the run starts and going on at the run's
                      // first lock
};

struct WriterCase {
    const char* name;
    Writer writer;
    std::vector<int> before;  // the pictures the library holds, by their patterns
    std::vector<int> after;
    bool waitedFor;  // the writer locks what it changes, so every run waits for it and ends Done
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

// Twelve pictures N0 to N11; three deletes leave nine, their files padded to one digit.
const std::vector<int> kTwelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const std::vector<int> kNine = {0, 1, 3, 4, 6, 8, 9, 10, 11};
// Other names in another order: a count or a name taken from the other pair shows.
const std::vector<int> kOthers = {11, 10, 9, 8, 7, 6, 5, 4, 3};

const WriterCase kWriters[] = {
    {"edit_shrinking", Writer::EditInPlace, kTwelve, kNine, true},
    {"edit_growing", Writer::EditInPlace, kNine, kTwelve, true},
    {"rename_replace", Writer::RenameReplace, kTwelve, kOthers, false},
    {"del_in_the_desktop_program", Writer::DeleteInDesktop, kTwelve,
     {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
};

class ExtractOtherWriterTest : public editing_test::EditingTest,
                               public testing::WithParamInterface<WriterCase> {
protected:
    void TearDown() override {
        ClearFileFaults();
        EditingTest::TearDown();
    }

    Writer writer() const { return GetParam().writer; }

    // The library as before, and the writer ready to change it to after at point; the fault
    // seam counts the run's calls from here.
    void Arm(const Version& before, const Version& after, int point) {
        library_ = WriteSmallLibraryFiles(directory_.path(), "RACE", OldPrintShop, DataOf(before),
                                          NamesOf(before));
        after_ = after;
        released_ = false;
        standing_ = false;
        if (writer() == Writer::RenameReplace) {
            WriteFileBytes(library_.dataPath + ".new", DataOf(after));
            WriteFileBytes(library_.namesPath + ".new", NamesOf(after));
        }
        if (writer() == Writer::DeleteInDesktop) StartDelete(point);
        ClearFileFaults();
        if (writer() != Writer::DeleteInDesktop) {
            InjectFileAct(point, [this] { Release(); });
        } else if (standing_) {
            InjectFileAct(FileOp::Lock, 1, [this] { Release(); });
        }
    }

    // The other program loads the library at picture 2, presses Del and stops at its call,
    // unless its delete ended before it.
    void StartDelete(int call) {
        LoadAt(library_.dataPath, 2);
        deleting_.Start([this] { return DeleteShownPicture(window_); }, call);
        CloseLibrary();
        deleting_.Tell();
        const char first = deleting_.Hear();
        standing_ = first == 'p';
        EXPECT_TRUE(standing_ || first == 'd') << "the other program's Del did not delete";
    }

    void Release() {
        released_ = true;
        switch (writer()) {
            case Writer::EditInPlace:
                editor_ = std::thread([this] { Edit(library_, after_); });
                return;
            case Writer::RenameReplace:
                RenameOver(library_.dataPath);
                return RenameOver(library_.namesPath);
            case Writer::DeleteInDesktop:
                return deleting_.Tell();
        }
    }

    void RenameOver(const std::string& path) const {
        std::filesystem::rename(path + ".new", path);
    }

    // Whether the run met the writer at work; one that did not holds the library as it was
    // before the writer started (before) or, for a delete that ended first, as after.
    bool Raced() const { return writer() == Writer::DeleteInDesktop ? standing_ : released_; }
    bool ChangedFirst() const { return writer() == Writer::DeleteInDesktop && !standing_; }

    // The writer's change made whole, after the run or from its start if the run ended first.
    void Settle() {
        ClearFileFaults();
        if (!released_ && (writer() != Writer::DeleteInDesktop || standing_)) Release();
        if (writer() == Writer::EditInPlace) editor_.join();
        if (writer() != Writer::DeleteInDesktop) return;
        EXPECT_TRUE(!standing_ || deleting_.Hear() == 'd')
            << "the other program's Del did not delete";
        deleting_.Finish();
    }

    // The library as the writer left it, and nothing beside it but the output folder.
    void ExpectLibraryAfter() const {
        EXPECT_EQ(ReadFileBytes(library_.dataPath), DataOf(after_));
        EXPECT_EQ(ReadFileBytes(library_.namesPath), NamesOf(after_));
        std::vector<std::string> files = {"RACE.DAT", "RACE.NAM"};
        if (directory_.Has("OUT")) files.insert(files.begin(), "OUT");
        EXPECT_EQ(directory_.List(), files);
    }

    SmallLibraryPaths library_;
    Version after_;
    bool released_ = false;
    bool standing_ = false;
    std::thread editor_;
    DeletingProgram deleting_;
};

// The writer meets the run at each point in turn, until the run or the delete ends before
// it: each run ends Done with one version in the folder, or, beside a writer that takes no
// lock, is refused naming the library with the folder as it was.
TEST_P(ExtractOtherWriterTest, EachRunWritesTheLibraryAsBeforeOrAsAfterTheChange) {
    const WriterCase& c = GetParam();
    const Version before = VersionOf(c.before);
    const Version after = VersionOf(c.after);
    const std::string out = directory_.File("OUT");
    std::string messages;
    KeepMessagesIn(&messages);
    for (int point = 1;; ++point) {
        SCOPED_TRACE("point " + std::to_string(point));
        Arm(before, after, point);
        const std::map<std::string, Bytes> earlier = FolderFiles(out);
        messages.clear();
        ExtractOptions options;
        options.force = true;
        const JobOutcome outcome = ExtractLibrary(library_.dataPath, out, options);
        const bool raced = Raced();
        const Version* alone = ChangedFirst() ? &after : &before;
        Settle();

        if (outcome == JobOutcome::Done || c.waitedFor) {
            EXPECT_EQ(outcome, JobOutcome::Done) << messages;
            const Version* held = ExpectOneVersion(out, {&before, &after});
            EXPECT_TRUE(raced || held == alone) << "a run that met no change took the other";
        } else {
            EXPECT_NE(messages.find(library_.dataPath), std::string::npos) << messages;
            EXPECT_NE(messages.find("another program is changing this library"),
                      std::string::npos)
                << messages;
            EXPECT_EQ(FolderFiles(out), earlier);
        }
        ExpectLibraryAfter();
        if (!raced || HasFailure()) break;
    }
    KeepMessagesIn(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Writers, ExtractOtherWriterTest, testing::ValuesIn(kWriters),
                         ParamName());

}  // namespace
