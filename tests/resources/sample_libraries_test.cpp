// The demo libraries in samples/: each file has the size its format implies for the number
// of names beside it, and the PrintPartner file is a whole sequence of pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSamples =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "samples";

constexpr size_t kSmallPictureSize = 572;
constexpr size_t kNameRecordSize = 16;

std::vector<uint8_t> ReadSample(const char* name) {
    std::ifstream file(kSamples / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct SmallLibrary {
    const char* dataFile;
    const char* namesFile;
    size_t header;          // bytes before the first record
    size_t recordFraming;   // bytes around each picture record
};

constexpr SmallLibrary kSmallLibraries[] = {
    {"DEMO.DAT", "DEMO.NAM", 0, 0},
    {"DEMO.POG", "DEMO.PNM", 10, 0},
    {"DEMO.SHP", "DEMO.SDR", 0, 4 + 1},
};

TEST(SampleLibraries, SmallPictureFilesHoldOneRecordPerName) {
    for (const SmallLibrary& library : kSmallLibraries) {
        SCOPED_TRACE(library.dataFile);
        const size_t namesSize = ReadSample(library.namesFile).size();
        const size_t pictures = namesSize / kNameRecordSize;
        EXPECT_EQ(namesSize % kNameRecordSize, 0u);
        EXPECT_GE(pictures, 4u);
        EXPECT_LE(pictures, 6u);
        EXPECT_EQ(ReadSample(library.dataFile).size(),
                  library.header + pictures * (kSmallPictureSize + library.recordFraming));
    }
}

// Signature, preamble up to 0x1A, then 24-byte headers (name length, name[20], type, rows,
// bytes per row) each followed by its bitmap, up to the end of the file exactly.
TEST(SampleLibraries, PartnerFileIsASequenceOfWholeUncompressedPictures) {
    const std::vector<uint8_t> file = ReadSample("DEMO.GPH");
    const std::string signature = "PrintPartner";
    ASSERT_GT(file.size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));
    size_t offset = signature.size();
    while (offset < file.size() && file[offset] != 0x1A) ++offset;
    ASSERT_LT(offset, file.size()) << "no 0x1A after the signature";
    ++offset;

    std::vector<size_t> widths;
    while (offset < file.size()) {
        ASSERT_LE(offset + 24, file.size()) << "a header cut short at " << offset;
        const uint8_t* header = file.data() + offset;
        EXPECT_LE(header[0], 20);
        EXPECT_EQ(header[21], 1) << "type";
        const size_t rows = header[22];
        const size_t bytesPerRow = header[23];
        EXPECT_GT(rows * bytesPerRow, 0u);
        widths.push_back(8 * bytesPerRow);
        offset += 24 + rows * bytesPerRow;
    }
    EXPECT_EQ(offset, file.size());
    EXPECT_GE(widths.size(), 4u);
    EXPECT_LE(widths.size(), 6u);
    EXPECT_GT(*std::max_element(widths.begin(), widths.end()), 160u) << "one wide picture";
}

}  // namespace
