// Resources of an instance: lookup by name and type without regard to case, the resource
// block calls, icons decoded with their mask, and the system cursors.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "tests/support/platform_fixtures.h"

namespace {

// Looks up resources in instances built by the tests and in the program's own, and checks what
// their handles give. A resource goes from FindResource through LoadResource to LockResource, and
// after FreeResource its block yields no bytes. Some tests compare the whole call log, so adding
// or moving a call in them changes the expected list.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override { SimReset(); }
};

TEST_F(ResourcesTest, NamesAndTypeNamesMatchWithoutCase) {
    TestResources resources;
    resources.Add(10, "MyFont", {1, 2, 3})
        .Add(10, "#12", {4})
        .AddNamedType("HELP", "ARTWHEEL.HLP", {'h', 'i'});
    HINSTANCE instance = resources.Instance();
    HRSRC font = FindResource(instance, "MYFONT", RT_RCDATA);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(SizeofResource(instance, font), 3u);
    HGLOBAL block = LoadResource(instance, font);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(GlobalSize(block), 3u);
    EXPECT_EQ(GlobalUnlock(block), FALSE);
    EXPECT_EQ(FreeResource(block), FALSE);  // zero: freed
    EXPECT_EQ(LockResource(block), nullptr);

    EXPECT_NE(FindResource(instance, MAKEINTRESOURCE(12), RT_RCDATA), nullptr);
    EXPECT_NE(FindResource(instance, "artwheel.hlp", "help"), nullptr);
    // The right name under another type, a mere prefix of the name, and a null instance all find
    // nothing.
    EXPECT_EQ(FindResource(instance, "MyFont", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource(instance, "MyFon", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResource(nullptr, "MyFont", RT_RCDATA), nullptr);
    // SizeofResource and GlobalSize leave no entry. Failed lookups are logged like successful
    // ones, with the name as the caller spelled it.
    EXPECT_EQ(SimTakeCallLog(),
              (std::vector<std::string>{
                  "FindResource(MYFONT)", "LoadResource", "LockResource", "GlobalUnlock",
                  "FreeResource", "LockResource", "FindResource(#12)", "FindResource(artwheel.hlp)",
                  "FindResource(MyFont)", "FindResource(MyFon)", "FindResource(MyFont)"}));
}

// The program unlocks and frees its font at exit even when it never found it.
TEST_F(ResourcesTest, NullResourceHandlesDoNothing) {
    EXPECT_EQ(LoadResource(CoreProgramInstance(), nullptr), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(GlobalUnlock(nullptr), FALSE);
    EXPECT_EQ(FreeResource(nullptr), FALSE);
    EXPECT_EQ(SizeofResource(CoreProgramInstance(), nullptr), 0u);
}

TEST_F(ResourcesTest, IconsAreDecodedWithTheirMask) {
    std::vector<RGBQUAD> palette(16);
    // RGBQUAD starts with blue, whereas RGB() starts with red: index 1 is stored as {16, 1, 0} and
    // expected as RGB(0, 1, 16).
    for (BYTE i = 0; i < 16; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(i * 16), i, 0, 0};
    std::vector<std::vector<uint8_t>> indices(32, std::vector<uint8_t>(32));
    std::vector<std::vector<bool>> transparent(32, std::vector<bool>(32, false));
    for (int y = 0; y < 32; ++y) {
        // Each row is shifted by two, so rows read upside down would show. Pixel (7, 3) has index
        // 13; taken from row 28 instead it would be (7 + 56) % 16 = 15.
        for (int x = 0; x < 32; ++x) indices[y][x] = static_cast<uint8_t>((x + 2 * y) % 16);
    }
    transparent[0][0] = true;
    transparent[31][5] = true;
    TestResources resources;
    resources.Add(14, "MyIcon", MakeIcon(palette, indices, transparent));
    PlatformBytes cut = MakeIcon(palette, indices, transparent);
    // Ten bytes short, this icon must be refused as a whole and not decoded in part.
    cut.resize(cut.size() - 10);
    resources.Add(14, "Cut", cut);
    HINSTANCE instance = resources.Instance();

    HICON icon = LoadIcon(instance, "myicon");
    ASSERT_NE(icon, nullptr);
    const std::vector<COLORREF>& pixels = CoreIconPixels(icon);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    EXPECT_EQ(pixels[0], kTransparentPixel);
    EXPECT_EQ(pixels[31 * 32 + 5], kTransparentPixel);
    EXPECT_EQ(pixels[1], RGB(0, 1, 16));
    EXPECT_EQ(pixels[3 * 32 + 7], RGB(0, 13, 13 * 16));  // (7 + 6) % 16
    EXPECT_EQ(LoadIcon(instance, "Cut"), nullptr);
    EXPECT_TRUE(CoreIconPixels(nullptr).empty());
}

TEST_F(ResourcesTest, TheProgramsIconIsThirtyTwoSquare) {
    HICON icon = LoadIcon(CoreProgramInstance(), "MyIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(CoreIconPixels(icon).size(), 32u * 32u);
}

TEST_F(ResourcesTest, OnlyTheArrowAndTheHourGlassAreSystemCursors) {
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(32513)), nullptr);
    EXPECT_EQ(LoadCursor(CoreProgramInstance(), IDC_ARROW), nullptr);
    // SetCursor returns the cursor it replaces, and after a reset there is none.
    EXPECT_EQ(SetCursor(wait), nullptr);
    EXPECT_EQ(SetCursor(arrow), wait);
    // Cursors are recorded by number in the order they were set; the LoadCursor calls leave no
    // trace in the log.
    EXPECT_EQ(SimCursorChanges(), (std::vector<uint16_t>{32514, 32512}));
    EXPECT_EQ(SimTakeCallLog(), (std::vector<std::string>{"SetCursor(32514)", "SetCursor(32512)"}));
}

}  // namespace
