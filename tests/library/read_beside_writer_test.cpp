// Reading a library while another program changes it: a delete in another desktop process
// or a pair renamed over the library's files, at chosen calls of the window-free reader
// (ReadLibraryPictures, as artwheel-extract reads) and of the viewer's open. Each reader
// takes the library whole, as before or as after the change, and every picture with its
// own name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/library_state.h"
#include "common/names_table.h"
#include "common/picture_records.h"
#include "core/read_library_pictures.h"
#include "core/small_picture_reads.h"
#include "library/picture_library.h"
#include "platform/file_faults.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/deleting_program.h"
#include "tests/support/param_name.h"

namespace {

namespace fs = std::filesystem;

// What a reader took the library to hold: each name with its picture, in file order.
struct Taken {
    std::vector<std::string> names;
    std::vector<Bytes> pictures;
    bool operator==(const Taken&) const = default;
};

// Five pictures N0 to N4, each told apart by its pattern; a writer keeps every picture
// with its name, so a picture under another's name shows as a list of neither state.
Bytes PictureOf(int index) { return PatternedSmallPicture(static_cast<uint8_t>(10 + index)); }

Taken LibraryOf(const std::vector<int>& indices) {
    Taken library;
    for (int index : indices) {
        library.names.push_back("N" + std::to_string(index));
        library.pictures.push_back(PictureOf(index));
    }
    return library;
}

// Each name, with the name of the picture it came with where that is another's.
std::string Listed(const Taken& taken) {
    std::string list;
    for (size_t i = 0; i < taken.names.size(); ++i) {
        list += taken.names[i];
        for (int index = 0; index < 5; ++index) {
            const std::string owner = "N" + std::to_string(index);
            if (i < taken.pictures.size() && taken.pictures[i] == PictureOf(index) &&
                owner != taken.names[i]) {
                list += "(" + owner + "'s picture)";
            }
        }
        list += " ";
    }
    return list;
}

const std::vector<int> kBefore = {0, 1, 2, 3, 4};
const std::vector<int> kAfterDelete = {0, 1, 3, 4};  // picture 2 deleted
const std::vector<int> kReplacement = {4, 1};

bool TakePicture(const LibraryReading&, const LibraryPicture& picture, void* context) {
    auto* taken = static_cast<Taken*>(context);
    taken->names.emplace_back(picture.name);
    taken->pictures.emplace_back(picture.rows, picture.rows + kSmallPictureSize);
    return true;
}

// The window-free reading, as artwheel-extract reads; nothing taken when it fails.
Taken ReadAsExtractDoes(const std::string& path) {
    Taken taken;
    LibraryReading reading;
    const LibraryRead result = ReadLibraryPictures(path.c_str(), TakePicture, &taken, reading);
    EXPECT_EQ(result, LibraryRead::Done);
    EXPECT_EQ(reading.pictureCount, taken.names.size());
    return result == LibraryRead::Done ? taken : Taken{};
}

// The viewer's open: the names table loaded and each picture as stepping reads it.
Taken OpenAsTheViewerDoes(const std::string& path) {
    Taken taken;
    const int16_t opened = OpenPictureLibrary(path.c_str());
    EXPECT_EQ(opened, 0);
    if (opened != 0) return taken;
    for (uint16_t i = 0; i < gLibrary.pictureCount; ++i) {
        const char* name = reinterpret_cast<const char*>(gLibrary.namesTable + NameRecordOffset(i));
        taken.names.emplace_back(name, strnlen(name, kNameRecordSize));
        Bytes picture(kSmallPictureSize);
        EXPECT_TRUE(ReadSmallPictureRecord(gLibrary.dataFile, OldPrintShop, i, picture.data()));
        taken.pictures.push_back(picture);
    }
    CloseLibrary();
    return taken;
}

enum class Reader { Extract, Viewer };

Taken ReadWith(Reader reader, const std::string& path) {
    return reader == Reader::Extract ? ReadAsExtractDoes(path) : OpenAsTheViewerDoes(path);
}

class ReadBesideWriterTest : public editing_test::EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        WriteLibrary();
    }
    void WriteLibrary() {
        const Taken before = LibraryOf(kBefore);
        library_ = WriteSmallLibrary(directory_.path(), "LIB", OldPrintShop, before.pictures,
                                     before.names);
    }
    // Loads the library at picture 2, as the deleting program inherits it, and starts that
    // program.
    void StartDeletingProgram(int pauseAt) {
        LoadAt(library_.dataPath, 2);
        deleting_.Start([this] { return DeleteShownPicture(window_); }, pauseAt);
        CloseLibrary();
    }
    // Another program writes a pair of its own beside the library and renames it over both
    // files, without any lock.
    void ReplaceLibrary() const {
        const Taken replacement = LibraryOf(kReplacement);
        WriteFileBytes(library_.dataPath + ".new",
                       DataFileBytes(OldPrintShop, replacement.pictures));
        WriteFileBytes(library_.namesPath + ".new", NamesFileBytes(replacement.names));
        fs::rename(library_.dataPath + ".new", library_.dataPath);
        fs::rename(library_.namesPath + ".new", library_.namesPath);
    }

    SmallLibraryPaths library_;
    DeletingProgram deleting_;
};

// ---- A writer at a chosen call of the reader ----------------------------------------------

enum class Writer { Delete, Replace };

struct RaceCase {
    const char* name;
    Reader reader;
    Writer writer;
    FileOp op;  // the writer acts at the entry of the reader's nth call of this kind
    int nth;
    bool takesTheChange;  // the library as the writer left it, else as it was before
};

// The window-free reader opens the picture-data file, then the names file, then locks them
// in that order; the viewer opens a second picture-data descriptor to lock before its locks
// and then reads the names file whole.
const RaceCase kRaces[] = {
    {"extract_del_between_the_opens", Reader::Extract, Writer::Delete, FileOp::Open, 2, true},
    {"extract_del_before_the_locks", Reader::Extract, Writer::Delete, FileOp::Lock, 1, true},
    {"extract_replace_between_the_opens", Reader::Extract, Writer::Replace, FileOp::Open, 2,
     true},
    {"extract_replace_before_the_locks", Reader::Extract, Writer::Replace, FileOp::Lock, 1, true},
    {"extract_replace_between_the_locks", Reader::Extract, Writer::Replace, FileOp::Lock, 2,
     true},
    {"extract_replace_once_locked", Reader::Extract, Writer::Replace, FileOp::Seek, 1, false},
    {"viewer_del_between_the_opens", Reader::Viewer, Writer::Delete, FileOp::Open, 2, true},
    {"viewer_del_before_the_lock_open", Reader::Viewer, Writer::Delete, FileOp::Open, 3, true},
    {"viewer_del_before_the_locks", Reader::Viewer, Writer::Delete, FileOp::Lock, 1, true},
    {"viewer_replace_between_the_opens", Reader::Viewer, Writer::Replace, FileOp::Open, 2, true},
    {"viewer_replace_before_the_locks", Reader::Viewer, Writer::Replace, FileOp::Lock, 1, true},
    {"viewer_replace_between_the_locks", Reader::Viewer, Writer::Replace, FileOp::Lock, 2, true},
    {"viewer_replace_once_locked", Reader::Viewer, Writer::Replace, FileOp::Read, 1, false},
};

class ReaderRaceTest : public ReadBesideWriterTest,
                       public testing::WithParamInterface<RaceCase> {};

TEST_P(ReaderRaceTest, TakesTheLibraryWholeAsBeforeOrAsAfter) {
    const RaceCase& c = GetParam();
    bool acted = false;
    bool deleted = false;
    if (c.writer == Writer::Delete) StartDeletingProgram(0);
    InjectFileAct(c.op, c.nth, [&] {
        acted = true;
        if (c.writer == Writer::Replace) return ReplaceLibrary();
        deleting_.Tell();
        deleted = deleting_.Hear() == 'd';
    });
    const Taken taken = ReadWith(c.reader, library_.dataPath);
    deleting_.Finish();

    ASSERT_TRUE(acted) << "the reader made no such call";

    const Taken changed = LibraryOf(c.writer == Writer::Delete ? kAfterDelete : kReplacement);
    const Taken& expected = c.takesTheChange ? changed : LibraryOf(kBefore);
    EXPECT_EQ(Listed(taken), Listed(expected));
    EXPECT_TRUE(taken == expected);
    EXPECT_EQ(deleted, c.writer == Writer::Delete);
}

INSTANTIATE_TEST_SUITE_P(Races, ReaderRaceTest, testing::ValuesIn(kRaces), ParamName());

// ---- A reader at every call of another program's delete ----------------------------------

struct SweepCase {
    const char* name;
    Reader reader;
};

class ReadDuringDeleteTest : public ReadBesideWriterTest,
                             public testing::WithParamInterface<SweepCase> {};

// The delete stops at the entry of each of its file calls in turn while the reader reads,
// and goes on at the reader's first lock (which then waits for the delete's own, if held).
TEST_P(ReadDuringDeleteTest, TakesTheLibraryWholeWhereverTheDeleteStands) {
    const Taken before = LibraryOf(kBefore);
    const Taken after = LibraryOf(kAfterDelete);
    bool sawAfter = false;
    for (int pauseAt = 1;; ++pauseAt) {
        SCOPED_TRACE(pauseAt);
        StartDeletingProgram(pauseAt);
        deleting_.Tell();
        const char first = deleting_.Hear();
        if (first != 'p') {
            // The delete ended before that call: every point has been read beside.
            EXPECT_EQ(first, 'd');
            deleting_.Finish();
            break;
        }
        ClearFileFaults();
        InjectFileAct(FileOp::Lock, 1, [&] { deleting_.Tell(); });
        const Taken taken = ReadWith(GetParam().reader, library_.dataPath);
        // A reader that took no lock has not let the delete go on: it goes on now.
        if (FileOpCount(FileOp::Lock) == 0) deleting_.Tell();
        EXPECT_EQ(deleting_.Hear(), 'd');
        deleting_.Finish();

        EXPECT_TRUE(taken == before || taken == after) << Listed(taken);
        sawAfter = sawAfter || taken == after;
        if (HasFailure()) break;
        WriteLibrary();  // as it was, for the next point
    }
    // Before its first lock the delete races the reader for the files: either may have them
    // first. From its reopening on, the library is the new one.
    EXPECT_TRUE(sawAfter);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadDuringDeleteTest,
                         testing::Values(SweepCase{"extract", Reader::Extract},
                                         SweepCase{"viewer", Reader::Viewer}),
                         ParamName());

}  // namespace
