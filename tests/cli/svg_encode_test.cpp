// The SVG drawings artwheel-extract traces, rendered back by librsvg: faithful at the stored
// size for clip art of slants, frames, single dots, letters and rings at each format's size;
// slants drawn as curves that stay smooth at eight times the size, corners kept; and each
// file well-formed, titled, small and the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cli/svg_encode.h"
#include "tests/support/drawn_pictures.h"
#include "tests/support/param_name.h"
#include "tests/support/svg_drawings.h"

namespace {

constexpr uint8_t kHalfGrey = 128;
constexpr uint32_t kLarge = 8;

std::string Svg(const Drawing& drawing, uint32_t rowRepeat = 1, const std::string& title = "X") {
    std::vector<BYTE> svg;
    EXPECT_TRUE(EncodeSvg({drawing.width, drawing.height, drawing.RowBytes(), drawing.rows.data()},
                          rowRepeat, title, svg));
    return std::string(svg.begin(), svg.end());
}

bool RenderedInk(const GreyImage& image, uint32_t x, uint32_t y) {
    return image.at(x, y) < kHalfGrey;
}

struct Agreement {
    uint32_t matching = 0;
    uint32_t pixels = 0;
    double Share() const { return pixels == 0 ? 0 : static_cast<double>(matching) / pixels; }
};

// The drawing rendered back at its size, cut at half grey, against its pixels.
Agreement Compare(const Drawing& drawing, uint32_t rowRepeat, std::string& problem) {
    GreyImage image;
    Agreement agreement;
    if (!RenderSvg(Svg(drawing, rowRepeat), 1, image) || image.width != drawing.width ||
        image.height != drawing.height * rowRepeat) {
        problem = "not rendered at its size";
        return agreement;
    }
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            agreement.matching += RenderedInk(image, x, y) == drawing.Ink(x, y / rowRepeat);
            ++agreement.pixels;
        }
    }
    return agreement;
}

struct SizeCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    uint32_t rowRepeat;
};

class SvgTraceTest : public testing::TestWithParam<SizeCase> {};

TEST_P(SvgTraceTest, RenderedAtItsSizeItMatchesThePictureItWasTracedFrom) {
    const SizeCase& size = GetParam();
    Agreement library;
    for (const NamedDrawing& picture : ClipArtDrawings(size.width, size.height)) {
        std::string problem;
        const Agreement agreement = Compare(picture.drawing, size.rowRepeat, problem);
        EXPECT_EQ(problem, "") << picture.name;
        EXPECT_GE(agreement.Share(), 0.97) << picture.name << ": " << agreement.matching << " of "
                                           << agreement.pixels;
        library.matching += agreement.matching;
        library.pixels += agreement.pixels;
    }
    EXPECT_GE(library.Share(), 0.99) << library.matching << " of " << library.pixels;
}

TEST_P(SvgTraceTest, EverySingleDotStaysInk) {
    const SizeCase& size = GetParam();
    Drawing dots(size.width, size.height);
    const auto places = DotPlaces(size.width, size.height);
    for (const auto& [x, y] : places) dots.Set(static_cast<int>(x), static_cast<int>(y));
    GreyImage image;
    ASSERT_TRUE(RenderSvg(Svg(dots, size.rowRepeat), 1, image));
    for (const auto& [x, y] : places) {
        for (uint32_t copy = 0; copy < size.rowRepeat; ++copy) {
            EXPECT_TRUE(RenderedInk(image, x, y * size.rowRepeat + copy)) << x << "," << y;
        }
    }
}

// The largest step of a slanted line's upper edge from one column to the next, rendered at
// eight times the size, over the middle of the line: a square per pixel steps by eight.
int LargestEdgeStep(const GreyImage& image, uint32_t from, uint32_t to) {
    int largest = 0;
    int previous = -1;
    for (uint32_t x = from; x < to; ++x) {
        int edge = 0;
        while (edge < static_cast<int>(image.height) && !RenderedInk(image, x, edge)) ++edge;
        if (previous >= 0) largest = std::max(largest, std::abs(edge - previous));
        previous = edge;
    }
    return largest;
}

TEST_P(SvgTraceTest, ASlantIsDrawnWithCurvesThatStaySmoothWhenLarge) {
    const SizeCase& size = GetParam();
    for (const double thickness : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE("thickness " + std::to_string(thickness));
        Drawing slant(size.width, size.height);
        DrawLine(slant, 2, size.height - 3.0, size.width - 2.0, size.height * 0.3, thickness);
        const std::string svg = Svg(slant, size.rowRepeat);
        const std::string path = svg.substr(svg.find(" d=\""));
        EXPECT_NE(path.find_first_of("cC"), std::string::npos) << path;
        GreyImage image;
        ASSERT_TRUE(RenderSvg(svg, kLarge, image));
        EXPECT_LE(LargestEdgeStep(image, image.width / 5, image.width * 4 / 5),
                  static_cast<int>(2 * size.rowRepeat));
    }
}

// A corner of a frame rendered at eight times the size is ink to its very tip.
TEST_P(SvgTraceTest, CornersStayCorners) {
    const SizeCase& size = GetParam();
    for (const int thickness : {1, 2}) {
        SCOPED_TRACE("thickness " + std::to_string(thickness));
        Drawing frame(size.width, size.height);
        DrawFrame(frame, 4, 4, static_cast<int>(size.width) - 8, static_cast<int>(size.height) - 8,
                  thickness);
        GreyImage image;
        ASSERT_TRUE(RenderSvg(Svg(frame, size.rowRepeat), kLarge, image));
        const uint32_t top = 4 * size.rowRepeat * kLarge;
        const uint32_t left = 4 * kLarge;
        const uint32_t right = (size.width - 4) * kLarge - 1;
        const uint32_t bottom = (size.height - 4) * size.rowRepeat * kLarge - 1;
        for (const auto& [x, y] : {std::pair{left, top}, std::pair{right, top},
                                   std::pair{left, bottom}, std::pair{right, bottom}}) {
            EXPECT_TRUE(RenderedInk(image, x + (x == left ? 1 : -1), y + (y == top ? 1 : -1)))
                << x << "," << y;
        }
    }
}

// At most ten kilobytes for a picture of 88 x 52 pixels, even one of a hundred separate
// shapes (a few for most); a larger picture in proportion to its area.
TEST_P(SvgTraceTest, EachDrawingIsAFewKilobytes) {
    const SizeCase& size = GetParam();
    const double areas = size.width * size.height / (88.0 * 52.0);
    for (const NamedDrawing& picture : ClipArtDrawings(size.width, size.height)) {
        EXPECT_LE(Svg(picture.drawing, size.rowRepeat).size(), 10 * 1024 * std::max(areas, 1.0))
            << picture.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SvgTraceTest,
    testing::Values(SizeCase{"small_picture", 88, 52, 1}, SizeCase{"partner", 160, 96, 1},
                    SizeCase{"partner_aspect", 160, 60, 2},
                    SizeCase{"partner_largest", 248, 255, 1}),
    ParamName());

TEST(SvgFileTest, IsWellFormedXmlWithTheNameAsItsOnlyText) {
    const std::vector<NamedDrawing> drawings = ClipArtDrawings(88, 52);
    const std::string svg = Svg(drawings[0].drawing, 1, "Tom & \"Jerry\" <3> \xC3\xA9");
    const SvgDocument document = ReadSvgDocument(svg);
    ASSERT_TRUE(document.wellFormed) << svg;
    EXPECT_EQ(document.root, "svg");
    EXPECT_EQ(document.elements, "svg title path ");
    EXPECT_EQ(document.title, "Tom & \"Jerry\" <3> \xC3\xA9");
    EXPECT_NE(svg.find("viewBox=\"0 0 88 52\""), std::string::npos) << svg;
}

TEST(SvgFileTest, AControlCharacterOfANameCannotBreakTheXml) {
    const Drawing blank(8, 1);
    const SvgDocument document = ReadSvgDocument(Svg(blank, 1, "A\x01" "B\x7F"));
    ASSERT_TRUE(document.wellFormed);
    EXPECT_EQ(document.title, "A?B?");
    EXPECT_EQ(document.elements, "svg title ");
}

TEST(SvgFileTest, ThePictureGivesTheSameBytesEveryTime) {
    for (const NamedDrawing& picture : ClipArtDrawings(88, 52)) {
        EXPECT_EQ(Svg(picture.drawing), Svg(picture.drawing)) << picture.name;
    }
}

// Noise of several densities at odd sizes, up to a tall wide picture: well-formed, at its
// size. Each bit is ink with a chance of one in 2, 4 or 16.
TEST(SvgFileTest, NoiseAtAnySizeGivesAWellFormedDrawingOfThatSize) {
    std::mt19937 random(5);
    for (const auto& [width, height] :
         {std::pair{8u, 1u}, std::pair{72u, 3u}, std::pair{136u, 255u}, std::pair{520u, 64u}}) {
        for (const int draws : {1, 2, 4}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            Drawing noise(width, height);
            for (uint8_t& byte : noise.rows) {
                byte = 0xFF;
                for (int i = 0; i < draws; ++i) byte &= static_cast<uint8_t>(random());
            }
            const std::string svg = Svg(noise);
            EXPECT_TRUE(ReadSvgDocument(svg).wellFormed);
            GreyImage image;
            ASSERT_TRUE(RenderSvg(svg, 1, image));
            EXPECT_EQ(image.width, width);
            EXPECT_EQ(image.height, height);
        }
    }
}

// Only the first width pixels of each row are the picture's: bits past it draw nothing.
TEST(SvgFileTest, BitsPastThePicturesWidthAreNotDrawn) {
    const Bytes full(4, 0xFF);
    const Bytes narrow(4, 0xF8);
    std::vector<BYTE> fromFull;
    std::vector<BYTE> fromNarrow;
    ASSERT_TRUE(EncodeSvg({5, 4, 1, full.data()}, 1, "X", fromFull));
    ASSERT_TRUE(EncodeSvg({5, 4, 1, narrow.data()}, 1, "X", fromNarrow));
    EXPECT_EQ(fromFull, fromNarrow);
}

TEST(SvgFileTest, TheDrawingIsNamedAfterItsImage) {
    EXPECT_EQ(DrawingFileName("0012-CAT.png"), "0012-CAT.svg");
    EXPECT_EQ(DrawingFileName("3-A.B.png"), "3-A.B.svg");
}

}  // namespace
