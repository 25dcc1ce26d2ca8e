// A written contact sheet decoded by Qt's own BMP reader: its size, and every pixel of its
// pictures, names and rules where the layout puts them, black on white.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "common/program.h"
#include "core/write_contact_sheet.h"
#include "platform/windows.h"
#include "tests/support/library_files.h"
#include "tests/support/resource_bytes.h"
#include "tests/support/sheet_buffers.h"

namespace {

// Rows are packed with the leftmost pixel in the highest bit, so x = 10 reads byte 1 with mask
// 0x20.
bool BitSet(const uint8_t* bytes, int x) { return (bytes[x / 8] & (0x80 >> (x % 8))) != 0; }

bool Black(const QImage& image, int x, int y) { return image.pixelColor(x, y) == Qt::black; }

TEST(ContactSheetImage, DecodesWithEveryPictureNameAndRuleInPlace) {
    std::optional<std::vector<uint8_t>> font = ReadProgramResource("MYFONT", RT_RCDATA);
    ASSERT_TRUE(font.has_value());
    TempDirectory directory;
    std::vector<Bytes> pictures;
    std::vector<std::string> names;
    // Thirteen pictures fill one band of eight cells and five cells of the next, so both the wrap
    // and a part-filled band are covered. Each picture gets its own seed and name, which lets a
    // picture drawn in the wrong cell show up.
    for (int i = 0; i < 13; ++i) {
        pictures.push_back(PatternedSmallPicture(static_cast<uint8_t>(i + 1)));
        names.push_back("NAME" + std::to_string(i));
    }
    const SmallLibraryPaths paths =
        WriteSmallLibrary(directory.path(), "LIB", OldPrintMaster, pictures, names);
    const std::string sheet = directory.File("SHEET.BMP");
    const SheetLibrary library{OldPrintMaster, 13, paths.dataPath.c_str(),
                               paths.namesPath.c_str()};
    OwnSheetBuffers buffers;
    // The buffers only borrow the font bytes here, so font has to stay alive until the sheet is
    // written.
    buffers.font = font->data();
    ASSERT_EQ(WriteContactSheet(library, buffers.Buffers(), sheet.c_str()), SheetResult::Written);

    const QImage image(QString::fromStdString(sheet), "BMP");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), 1056);
    // Three bands of 72 rows: the heading band with the rules, then two bands of pictures.
    ASSERT_EQ(image.height(), 216);

    // The rules: black from x = 32 to 1,023 on rows 20, 21 and 57 to 60, white beside.
    for (int y : {20, 21, 57, 58, 59, 60}) {
        for (int x = 0; x < 1056; ++x) EXPECT_EQ(Black(image, x, y), x >= 32 && x <= 1023);
    }
    for (int p = 0; p < 13; ++p) {
        SCOPED_TRACE("picture " + std::to_string(p));
        // Picture 9 stands in column 1 of the second picture band: left is 128 * 1 + 32 = 160 and
        // top is 72 * 2 = 144.
        const int left = 128 * (p % 8) + 32;
        const int top = 72 * (1 + p / 8);
        for (int y = 0; y < 52; ++y) {
            for (int x = 0; x < 88; ++x) {
                // A picture row is 88 bits, so 11 bytes with no padding, and the picture starts
                // two rows below the top of its band.
                ASSERT_EQ(Black(image, left + x, top + 2 + y),
                          BitSet(pictures[p].data() + 11 * y, x));
            }
        }
        for (size_t j = 0; j < names[p].size(); ++j) {
            const auto code = static_cast<uint8_t>(names[p][j]);
            for (int r = 0; r < 16; ++r) {
                for (int x = 0; x < 8; ++x) {
                    // A glyph is 16 bytes, one for each row of eight pixels, found by character
                    // code: 'N' is 78, so it starts at byte 1,248. The name's last row is top +
                    // 71, the last row of the band.
                    ASSERT_EQ(Black(image, left + 8 * static_cast<int>(j) + x, top + 56 + r),
                              BitSet(font->data() + code * 16 + r, x));
                }
            }
        }
    }
    // Cells 5 to 7 of the last band hold nothing.
    for (int y = 144; y < 216; ++y) {
        // Picture 12 is in cell 4, so the empty part starts at x = 672.
        for (int x = 128 * 5 + 32; x < 1056; ++x) ASSERT_FALSE(Black(image, x, y));
    }
}

}  // namespace
