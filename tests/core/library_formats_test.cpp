// The table of library formats: each small-picture format's writer makes files its reader
// reads back picture for picture with the framing zero, and every format's files are known
// by their extensions whatever the letter case.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "common/picture_records.h"
#include "core/library_formats.h"
#include "core/library_paths.h"
#include "core/read_library_pictures.h"
#include "core/small_picture_reads.h"
#include "platform/dos.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"

namespace {

// The callback handed to ReadLibraryPictures. The context must point to a vector of Bytes; each
// picture's rows are copied onto its end, so the vector also records the order in which pictures
// were delivered.
bool Collect(const LibraryReading&, const LibraryPicture& picture, void* context) {
    const size_t size = size_t{picture.rowBytes} * picture.height;
    static_cast<std::vector<Bytes>*>(context)->emplace_back(picture.rows, picture.rows + size);
    return true;
}

// A data file made by the table's writers alone: a new file's header, then each picture.
void WriteDataFile(const std::string& path, LibraryFormat format,
                   const std::vector<Bytes>& pictures) {
    // The 0xEE filling makes a framing byte that the writer leaves unset show up as nonzero in the
    // file; a zeroed buffer would hide it.
    Bytes bytes(DataFileHeaderSize(format), 0xEE);
    FrameDataFileHeader(format, bytes.data());
    for (const Bytes& picture : pictures) {
        Bytes record(PictureRecordSize(format), 0xEE);
        FramePictureRecord(format, picture.data(), record.data());
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    WriteFileBytes(path, bytes);
}

const LibraryFormat kSmallFormats[] = {OldPrintShop, NewPrintShop, OldPrintMaster};

class SmallFormatWriterTest : public testing::TestWithParam<LibraryFormat> {
protected:
    TempDirectory directory_;
};

TEST_P(SmallFormatWriterTest, WrittenPicturesReadBackInOrderAndByTheirIndex) {
    const LibraryFormat format = GetParam();
    const std::string base = directory_.File("Zoo Art");
    const std::string dataPath = base + DataExtension(format);
    const std::vector<Bytes> pictures = ThreePatternedPictures();
    WriteDataFile(dataPath, format, pictures);
    // The names file stands beside the data file under the same base name, with one name for each
    // of the three pictures.
    WriteFileBytes(base + NamesExtension(format), NamesFileBytes({"CAT", "DOG", "OWL"}));

    std::vector<Bytes> read;
    LibraryReading reading;
    ASSERT_EQ(ReadLibraryPictures(dataPath.c_str(), Collect, &read, reading), LibraryRead::Done);
    EXPECT_EQ(reading.format, format);
    EXPECT_TRUE(read == pictures);

    // As the viewer steps: each record from its own place, the last first.
    const int16_t data = DosOpen(dataPath.c_str(), kDosReadOnly);
    ASSERT_NE(data, -1);
    // The test comes before the decrement, so the unsigned index takes the values 2, 1, 0 and the
    // body never sees it wrap. Going backwards means that a reader which merely carried on from
    // the current file position would fail.
    for (uint32_t index = 3; index-- > 0;) {
        BYTE record[kSmallPictureSize];
        ASSERT_TRUE(ReadSmallPictureRecord(data, format, index, record));
        EXPECT_TRUE(Bytes(record, record + kSmallPictureSize) == pictures[index]) << index;
    }
    DosClose(data);
}

TEST_P(SmallFormatWriterTest, FramingIsZeroAndTheRecordHoldsThePicture) {
    const LibraryFormat format = GetParam();
    const std::vector<Bytes> patterned = ThreePatternedPictures();
    const std::vector<Bytes> white(3, SmallPicture(0));
    // These two files need no extension, because only their raw bytes are compared and no format
    // is looked up from their names.
    WriteDataFile(directory_.File("PATTERN"), format, patterned);
    WriteDataFile(directory_.File("WHITE"), format, white);
    // White pictures in zero framing: nothing but zero bytes, as long as any other library.
    const Bytes whiteFile = ReadFileBytes(directory_.File("WHITE"));
    // One comparison checks two things: the length must equal the patterned file's, and each byte
    // must be zero, so any 0xEE left in the header or in a record fails it.
    EXPECT_EQ(whiteFile, Bytes(ReadFileBytes(directory_.File("PATTERN")).size(), 0));

    for (const Bytes& picture : patterned) {
        Bytes record(PictureRecordSize(format), 0xEE);
        FramePictureRecord(format, picture.data(), record.data());
        // RecordPicture points at the picture inside its framed record, so this shows that the
        // framing went around the pixels and not over them.
        EXPECT_TRUE(Bytes(RecordPicture(format, record.data()),
                          RecordPicture(format, record.data()) + kSmallPictureSize) == picture);
    }
}

// A library framed by the test's own helper, whose framing bytes are not zero, holds the
// same pictures as the writer's.
TEST_P(SmallFormatWriterTest, ReadsFramingItDidNotWriteAsItsOwn) {
    const LibraryFormat format = GetParam();
    const std::vector<Bytes> pictures = ThreePatternedPictures();
    const SmallLibraryPaths paths =
        WriteSmallLibrary(directory_.path(), "OTHER", format, pictures, {"A", "B", "C"});
    std::vector<Bytes> read;
    LibraryReading reading;
    // The library is opened by its names file here, while the test of written pictures opens it by
    // its data file; either one must lead to the same pictures.
    ASSERT_EQ(ReadLibraryPictures(paths.namesPath.c_str(), Collect, &read, reading),
              LibraryRead::Done);
    EXPECT_TRUE(read == pictures);
}

INSTANTIATE_TEST_SUITE_P(Formats, SmallFormatWriterTest, testing::ValuesIn(kSmallFormats));

// Spellings of an extension as a user's files may have it.
struct Spelling {
    const char* name;
    std::string (*spell)(const std::string&);
};

std::string Lower(const std::string& text) {
    std::string lower = text;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and a plain char may be signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string Mixed(const std::string& text) {
    std::string mixed = Lower(text);
    // Starts after the dot and raises every second character of the lowered text, so ".DAT"
    // becomes ".DaT".
    for (size_t i = 1; i < mixed.size(); i += 2) {
        mixed[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[i])));
    }
    return mixed;
}

std::string AsStored(const std::string& text) { return text; }

const Spelling kSpellings[] = {{"upper", AsStored}, {"lower", Lower}, {"mixed", Mixed}};
const LibraryFormat kAllFormats[] = {OldPrintShop, NewPrintShop, OldPrintMaster, PrintPartner};

// Four formats by three spellings make twelve instances, and each one tries both the data and the
// names extension.
class ExtensionCaseTest : public testing::TestWithParam<std::tuple<LibraryFormat, Spelling>> {};

TEST_P(ExtensionCaseTest, EitherFileNamesItsFormatAndThePairAsStored) {
    const auto [format, spelling] = GetParam();
    for (const char* extension : {DataExtension(format), NamesExtension(format)}) {
        const std::string spelled = spelling.spell(extension);
        // The starting value may already be the right format, so the asserted return value is what
        // proves that the extension was recognised.
        LibraryFormat found = kDefaultLibraryFormat;
        ASSERT_TRUE(FormatOfExtension(spelled.c_str(), &found)) << spelled;
        EXPECT_EQ(found, format) << spelled;

        // The dot in the folder "v1.2" and the space in "clip art" must not be taken for the
        // extension or the end of the path; cutting at the first dot would lose "Zoo".
        const std::string path = "clip art/v1.2/Zoo" + spelled;
        char data[kPathCapacity];
        char names[kPathCapacity];
        ASSERT_TRUE(DeriveLibraryPaths(path.c_str(), &found, data, names));
        EXPECT_EQ(found, format);
        // Both paths come back with the table's own spelling, whatever was given: "Zoo.dat" and
        // "Zoo.nam" alike yield "Zoo.DAT" and "Zoo.NAM".
        EXPECT_EQ(std::string(data), std::string("clip art/v1.2/Zoo") + DataExtension(format));
        EXPECT_EQ(std::string(names), std::string("clip art/v1.2/Zoo") + NamesExtension(format));
    }
}

std::string FormatAndSpelling(
    const testing::TestParamInfo<std::tuple<LibraryFormat, Spelling>>& param) {
    // The + 1 skips the dot, which GoogleTest does not allow in a test name; ".DAT" with the
    // "upper" spelling gives "DAT_upper".
    return std::string(DataExtension(std::get<0>(param.param)) + 1) + "_" +
           std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(Spellings, ExtensionCaseTest,
                         testing::Combine(testing::ValuesIn(kAllFormats),
                                          testing::ValuesIn(kSpellings)),
                         FormatAndSpelling);

struct NotAnExtension {
    const char* name;
    const char* extension;
};

// Near misses of real extensions: ".DA" and ".DATA" fail a match on a prefix only, "DAT" needs its
// dot, and ".N.AM" has a stray dot amid the right letters.
const NotAnExtension kNotExtensions[] = {
    {"none", ""},           {"dot_alone", "."},       {"cut_short", ".DA"},
    {"run_on", ".DATA"},    {"without_dot", "DAT"},   {"other_file", ".TXT"},
    {"dot_inside", ".N.AM"},
};

class NotAnExtensionTest : public testing::TestWithParam<NotAnExtension> {};

// A refusal is told by the return value alone; the variable is there only because the call takes a
// place for its answer.
TEST_P(NotAnExtensionTest, NamesNoFormat) {
    LibraryFormat found = kDefaultLibraryFormat;
    EXPECT_FALSE(FormatOfExtension(GetParam().extension, &found));
}

INSTANTIATE_TEST_SUITE_P(Extensions, NotAnExtensionTest, testing::ValuesIn(kNotExtensions),
                         ParamName());

}  // namespace
