// Painting the picture area, checked pixel by pixel on the simulated desktop: the splash,
// a small picture with its number and name, PrintPartner pictures, repaints and clearing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/program.h"
#include "common/library_state.h"
#include "library/show_next_picture.h"
#include "platform/sim/sim.h"
#include "tests/support/app_session.h"
#include "tests/support/library_files.h"
#include "tests/support/view_desktop.h"
#include "tests/support/view_pixels.h"
#include "view/picture_view.h"

namespace {

// Differs from the red and blue the texts are drawn in, so a test that sets it before a load and
// reads it back afterwards can tell whether painting put the held context's text colour back.
constexpr COLORREF kUnusualTextColour = RGB(0x12, 0x34, 0x56);

// Where a small picture (176 x 104) and its texts go, from the picture area's corner.
struct SmallLayout {
    int x, y;
    RECT picture;
    int numberY, nameY;
};
// The picture area is 400 x 400 pixels, so centring gives (400 - 176) / 2 = 112 across and (400 -
// 104) / 2 = 148 down. Both texts share the picture's left edge; the number starts 40 pixels above
// its top and the name 8 pixels below its bottom.
SmallLayout SmallLayoutAt(int originX, int originY) {
    const int x = originX + 112;
    const int y = originY + 148;
    return {x, y, Area(x, y, 176, 104), y - 40, y + 104 + 8};
}

class PictureViewTest : public ViewDesktop {};

TEST_F(PictureViewTest, SplashShowsAtTheOriginBeforeAnyLibraryAndOnEveryRepaint) {
    EXPECT_TRUE(SplashShownAt(window_, gOriginX, gOriginY));
    for (int paint = 0; paint < 2; ++paint) {
        // Blacked out first, so the splash found after Repaint can only come from that repaint and
        // not from an earlier one.
        ClearWindow(window_, gHeldDC, kBlack);
        // The result is dropped on purpose: calls logged before this repaint must not reach the
        // comparison below.
        SimTakeCallLog();
        Repaint();
        // Loaded from the resources for this paint and released before it ends.
        const std::vector<std::string> expected = {"LoadBitmap(MyBmp)", "CreateCompatibleDC",
                                                   "DeleteDC", "DeleteObject", "EndPaint"};
        // Whole vectors are compared, so order and repetition count too: a second LoadBitmap, or a
        // DeleteObject after EndPaint, fails the test.
        EXPECT_EQ(CallsAmong(SimTakeCallLog(), {"LoadBitmap", "CreateCompatibleDC", "DeleteDC",
                                                "DeleteObject", "EndPaint"}),
                  expected);
        EXPECT_TRUE(SplashShownAt(window_, gOriginX, gOriginY));
    }
}

TEST_F(PictureViewTest, SmallPictureIsCentredWithItsNumberInBlueAboveAndNameInRedBelow) {
    const std::vector<Bytes> pictures = {PatternedSmallPicture(1), PatternedSmallPicture(2)};
    const SmallLibraryPaths library = WriteSmallLibrary(directory_.path(), "ANIMALS",
                                                        OldPrintShop, pictures, {"CAT", "OWL"});
    // Set before the load, so that the very first paint of a picture is covered by the check on
    // the text colour.
    SetTextColor(gHeldDC, kUnusualTextColour);
    LoadThroughCommand(library.dataPath);

    const SmallLayout at = SmallLayoutAt(gOriginX, gOriginY);
    struct Step {
        const char* number;
        const char* name;
        const Bytes& picture;
    };
    // The third step repeats the first: with two pictures, stepping on from #1 wraps round to #0.
    const Step steps[] = {{"Picture #0", "CAT", pictures[0]},
                          {"Picture #1", "OWL", pictures[1]},
                          {"Picture #0", "CAT", pictures[0]}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.number);
        const SurfaceView surface = Surface();
        EXPECT_TRUE(SmallPictureShownAt(surface, at.x, at.y, step.picture));
        EXPECT_TRUE(TextShownAt(surface, at.x, at.numberY, step.number, kBlue));
        EXPECT_TRUE(TextShownAt(surface, at.x, at.nameY, step.name, kRed));
        // The cell counts are the text lengths: 10 for "Picture #0" and 3 for "CAT" or "OWL". Any
        // remains of the previous step outside these areas fail here.
        EXPECT_TRUE(WhiteOutside(surface, {at.picture, TextCells(at.x, at.numberY, 10),
                                           TextCells(at.x, at.nameY, 3)}));
        EXPECT_EQ(GetTextColor(gHeldDC), kUnusualTextColour);
        // Comes after the checks, so each round looks at what the load or the round before left on
        // screen: load shows #0, the first call #1, the second #0. The picture brought up by the
        // last call is not examined.
        ShowNextPicture();
    }
}

// Each step paints at once, before the message loop comes round: cleared, then the picture
// centred in the picture area.
TEST_F(PictureViewTest, StepPaintsThePictureAtOnce) {
    Bytes picture = SmallPicture();
    // The top bit of the first byte is the leftmost pixel of the top row; a set bit is drawn
    // black.
    picture[0] = 0x80;  // the top-left stored pixel
    const SmallLibraryPaths library = WriteSmallLibrary(
        directory_.path(), "PAINT", OldPrintShop, {SmallPicture(), picture}, {"WHITE", "DOT"});
    LoadThroughCommand(library.dataPath);
    // Nothing runs the message loop between this call and the pixel reads, so a paint that was
    // merely queued would leave the white first picture and fail.
    ShowNextPicture();

    const SurfaceView surface = Surface();
    const int left = gOriginX + 112;
    const int top = gOriginY + 148;
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    // One stored pixel covers a 2 x 2 block on screen. Offsets 0 and 1 therefore belong to the
    // black pixel, while offset 2, across or down, already belongs to a white neighbour.
    EXPECT_EQ(surface.at(left, top), black);
    EXPECT_EQ(surface.at(left + 1, top + 1), black);
    EXPECT_EQ(surface.at(left + 2, top), white);
    EXPECT_EQ(surface.at(left, top + 2), white);
}

TEST_F(PictureViewTest, NameFillingItsWholeRecordIsDrawnWithSixteenCellsAndNoMore) {
    const std::string fullName = "ABCDEFGHIJKLMNOP";
    // The first name has 16 characters and leaves no room for a terminator. The second begins with
    // other letters, so reading on past the first record would put "Q" in a seventeenth cell.
    const SmallLibraryPaths library =
        WriteSmallLibrary(directory_.path(), "FULL", OldPrintShop,
                          {SmallPicture(), SmallPicture()}, {fullName, "QRSTUVWX"});
    LoadThroughCommand(library.dataPath);

    const SmallLayout at = SmallLayoutAt(gOriginX, gOriginY);
    const SurfaceView surface = Surface();
    EXPECT_TRUE(TextShownAt(surface, at.x, at.nameY, fullName, kRed));
    // The plain picture is entirely white, so its area needs no exception here; only the 10 cells
    // of the number and the 16 of the name may hold colour.
    EXPECT_TRUE(WhiteOutside(surface, {TextCells(at.x, at.numberY, 10),
                                       TextCells(at.x, at.nameY, 16)}));
}

TEST_F(PictureViewTest, EmptyNamesFileShowsTheFirstPictureWithoutAName) {
    const Bytes picture = PatternedSmallPicture(5);
    const SmallLibraryPaths library = WriteSmallLibraryFiles(
        directory_.path(), "EMPTY", OldPrintShop, DataFileBytes(OldPrintShop, {picture}), {});
    LoadThroughCommand(library.dataPath);

    const SmallLayout at = SmallLayoutAt(gOriginX, gOriginY);
    const SurfaceView surface = Surface();
    EXPECT_TRUE(SmallPictureShownAt(surface, at.x, at.y, picture));
    EXPECT_TRUE(TextShownAt(surface, at.x, at.numberY, "Picture #0", kBlue));
    // The name's row is not among the exceptions, so anything drawn there in place of the absent
    // name fails.
    EXPECT_TRUE(WhiteOutside(surface, {at.picture, TextCells(at.x, at.numberY, 10)}));
}

TEST_F(PictureViewTest, PartnerPictureShowsItsNameInRedAtTheOriginAndNoNumber) {
    // The sizes 100 and 40 become screen pixels as 40 * 8 = 320 across and 100 * 2 = 200 down.
    const PartnerPicture picture = MakePartnerPicture("Cats!", 100, 40, 7);
    const std::string path = WritePartnerLibrary(directory_.path(), "CATS", {picture});
    SetTextColor(gHeldDC, kUnusualTextColour);
    LoadThroughCommand(path);

    // 320 x 200 pixels, so centred 40 pixels in and 100 down.
    const int x = gOriginX + 40;
    const int y = gOriginY + 100;
    const SurfaceView surface = Surface();
    EXPECT_TRUE(PartnerPictureShownAt(surface, x, y, picture.bitmap, 100, 40));
    EXPECT_TRUE(TextShownAt(surface, gOriginX, gOriginY, "Cats!", kRed));
    // No small-picture number row is excepted, which is how the absence of a number is checked.
    // The name's cells lie well clear of the picture, which starts 100 pixels further down.
    EXPECT_TRUE(
        WhiteOutside(surface, {Area(x, y, 320, 200), TextCells(gOriginX, gOriginY, 5)}));
    EXPECT_EQ(GetTextColor(gHeldDC), kUnusualTextColour);
}

TEST_F(PictureViewTest, PartnerPictureLargerThanTheAreaIsClippedAtNegativePositions) {
    // 480 x 510 pixels: the corner lies 39 pixels left of and 54 above the client area.
    const PartnerPicture picture = MakePartnerPicture("Huge", 255, 60, 3);
    const std::string path = WritePartnerLibrary(directory_.path(), "HUGE", {picture});
    LoadThroughCommand(path);

    // An oversized picture must not make the load fail: the library stays loaded and the picture
    // is merely clipped.
    EXPECT_EQ(gLibrary.loaded, 1);
    // Half the area less half the picture: 200 - 240 = -40 across and 200 - 255 = -55 down from
    // the origin. Centring must keep these negative values rather than stop at zero.
    EXPECT_TRUE(PartnerPictureShownAt(Surface(), gOriginX + 200 - 240, gOriginY + 200 - 255,
                                      picture.bitmap, 255, 60));
}

TEST_F(PictureViewTest, CoveringAndUncoveringRedrawsTheSamePictureWithBothTexts) {
    const SmallLibraryPaths library =
        WriteSmallLibrary(directory_.path(), "ANIMALS", OldPrintShop,
                          {PatternedSmallPicture(1), PatternedSmallPicture(2)}, {"CAT", "OWL"});
    LoadThroughCommand(library.dataPath);
    ShowNextPicture();
    // Taken after a step, with picture #1 showing, so a repaint that fell back to the first
    // picture or moved on to the next would differ from it.
    const std::vector<COLORREF> shown = SurfacePixels(Surface());

    // Over the number and part of the picture, then over the whole client area.
    const RECT covers[] = {Area(50, 90, 200, 110),
                           Area(0, 0, Surface().width, Surface().height)};
    for (const RECT& cover : covers) {
        SimCoverWindow(window_, cover);
        SimTakeCallLog();
        RunScript();
        // Painting the splash loads its bitmap, as the splash test shows, so a count of zero
        // proves the repaint did not go through the splash.
        EXPECT_EQ(CountCalls(SimTakeCallLog(), "LoadBitmap"), 0u);
        EXPECT_EQ(gLibrary.currentIndex, 1);
        EXPECT_TRUE(SurfacePixels(Surface()) == shown);
    }
}

TEST_F(PictureViewTest, CoveringTheSplashRepaintsIt) {
    SimCoverWindow(window_, Area(100, 100, 200, 200));
    RunScript();
    EXPECT_TRUE(SplashShownAt(window_, gOriginX, gOriginY));
}

TEST_F(PictureViewTest, ClearWindowFillsTheClientAreaAndIgnoresANullDeviceContext) {
    const std::vector<COLORREF> splash = SurfacePixels(Surface());
    // Black would change the splash if anything were drawn, so unchanged pixels show that the null
    // context was ignored.
    ClearWindow(window_, nullptr, kBlack);
    EXPECT_TRUE(SurfacePixels(Surface()) == splash);

    const COLORREF green = RGB(0, 255, 0);
    ClearWindow(window_, gHeldDC, green);
    const SurfaceView surface = Surface();
    // Every pixel is compared, so a strip left unfilled at an edge fails. The cast makes the
    // product a size_t before it is multiplied.
    EXPECT_TRUE(SurfacePixels(surface) ==
                std::vector<COLORREF>(size_t(surface.width) * surface.height, green));
}

}  // namespace
