// Reading a library's records in order through a window read ahead: every record the same
// as when it is read alone from its own place, across the window's edges, in a data file cut
// short anywhere, and when a reader goes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/picture_records.h"
#include "core/library_formats.h"
#include "core/read_library_pictures.h"
#include "core/small_picture_reads.h"
#include "platform/dos.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

// More pictures than one window holds, so that the reading crosses its edges.
constexpr uint32_t kPictures = 300;

bool Collect(const LibraryReading&, const LibraryPicture& picture, void* context) {
    const size_t size = size_t{picture.rowBytes} * picture.height;
    static_cast<std::vector<Bytes>*>(context)->emplace_back(picture.rows, picture.rows + size);
    return true;
}

// Each record of the data file as the viewer reads it: alone, from its own place.
std::vector<Bytes> RecordsReadAlone(const std::string& dataPath, LibraryFormat format) {
    std::vector<Bytes> records;
    const int16_t data = DosOpen(dataPath.c_str(), kDosReadOnly);
    EXPECT_NE(data, -1);
    for (uint32_t index = 0; index < kPictures; ++index) {
        BYTE record[kSmallPictureSize];
        EXPECT_TRUE(ReadSmallPictureRecord(data, format, index, record));
        records.emplace_back(record, record + kSmallPictureSize);
    }
    DosClose(data);
    return records;
}

struct WindowCase {
    const char* name;
    LibraryFormat format;
    // Where the data file ends: the bytes the records take less this many (0: whole).
    uint32_t bytesCut;
};

class SmallRecordWindowTest : public testing::TestWithParam<WindowCase> {
protected:
    TempDirectory directory_;

    SmallLibraryPaths Write() {
        const WindowCase& c = GetParam();
        std::vector<Bytes> pictures;
        std::vector<std::string> names;
        for (uint32_t i = 0; i < kPictures; ++i) {
            pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i)));
            names.push_back("P" + std::to_string(i));
        }
        Bytes data = DataFileBytes(c.format, pictures);
        data.resize(data.size() - c.bytesCut);
        return WriteSmallLibraryFiles(directory_.path(), "WINDOW", c.format, data,
                                      NamesFileBytes(names));
    }
};

TEST_P(SmallRecordWindowTest, EveryRecordIsTheOneReadAloneFromItsPlace) {
    const SmallLibraryPaths paths = Write();
    std::vector<Bytes> read;
    LibraryReading reading;
    ASSERT_EQ(ReadLibraryPictures(paths.dataPath.c_str(), Collect, &read, reading),
              LibraryRead::Done);
    const std::vector<Bytes> alone = RecordsReadAlone(paths.dataPath, GetParam().format);
    ASSERT_EQ(read.size(), alone.size());
    for (uint32_t index = 0; index < kPictures; ++index) {
        EXPECT_TRUE(read[index] == alone[index]) << "picture " << index;
    }
}

TEST_P(SmallRecordWindowTest, AReaderThatGoesBackGetsTheRecordItAsksFor) {
    const LibraryFormat format = GetParam().format;
    const SmallLibraryPaths paths = Write();
    const std::vector<Bytes> alone = RecordsReadAlone(paths.dataPath, format);
    const int16_t data = DosOpen(paths.dataPath.c_str(), kDosReadOnly);
    ASSERT_NE(data, -1);
    SmallRecordWindow window;
    for (const uint32_t index : {0u, 200u, 1u, 299u, 150u, 151u}) {
        BYTE record[kSmallPictureSize];
        ASSERT_TRUE(ReadSmallPictureRecordAhead(data, format, index, kPictures, window, record));
        EXPECT_TRUE(Bytes(record, record + kSmallPictureSize) == alone[index]) << index;
    }
    DosClose(data);
}

// Cut in the middle of a record within the first window and beyond it, and by a whole
// record and its framing.
const WindowCase kWindowCases[] = {
    {"OldPrintShopWhole", OldPrintShop, 0},
    {"OldPrintShopCutInALateRecord", OldPrintShop, 100 * kSmallPictureSize + 17},
    {"OldPrintShopCutInAnEarlyRecord", OldPrintShop, 250 * kSmallPictureSize + 300},
    {"NewPrintShopWhole", NewPrintShop, 0},
    {"NewPrintShopCutInALateRecord", NewPrintShop, 3},
    {"OldPrintMasterWhole", OldPrintMaster, 0},
    {"OldPrintMasterCutByARecord", OldPrintMaster, kSmallPictureSize + 5},
};
INSTANTIATE_TEST_SUITE_P(Formats, SmallRecordWindowTest, testing::ValuesIn(kWindowCases),
                         ParamName());

}  // namespace
