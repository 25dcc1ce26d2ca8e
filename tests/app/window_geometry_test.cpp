// The main window's placement from the screen metrics: centred picture area, the origin
// inside the window, and screens no larger than the picture area.
#include "app/window_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/app_session.h"
#include "tests/support/param_name.h"

std::ostream& operator<<(std::ostream& out, const WindowGeometry& g) {
    return out << "at " << g.x << "," << g.y << " size " << g.width << "x" << g.height
               << " origin " << g.originX << "," << g.originY;
}

namespace {

struct GeometryCase {
    const char* name;
    ScreenMetrics screen;
    WindowGeometry expected;
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.name; }

const GeometryCase kGeometryCases[] = {
    {"vga", {640, 480, 1, 1, 20}, {118, 18, 404, 442, 1, 1}},
    {"xga", {1024, 768, 1, 1, 20}, {310, 162, 404, 442, 1, 1}},
    {"thick_borders", {800, 600, 3, 2, 18}, {194, 78, 412, 440, 3, 2}},
    // Not wider than the picture area: the whole width, no border added.
    {"width_exactly_400", {400, 480, 1, 1, 20}, {0, 18, 400, 442, 0, 1}},
    {"height_exactly_400", {640, 400, 1, 1, 20}, {118, 0, 404, 400, 1, 0}},
    // (401 - 400) / 2 is 0, so only the borders move the window: off the left edge.
    {"width_401", {401, 480, 1, 1, 20}, {-2, 18, 404, 442, 1, 1}},
    {"height_401", {640, 401, 1, 1, 20}, {118, -22, 404, 442, 1, 1}},
    {"narrow_and_low", {320, 200, 1, 1, 20}, {0, 0, 320, 200, 0, 0}},
    {"narrow_only", {320, 480, 1, 1, 20}, {0, 18, 320, 442, 0, 1}},
};

class WindowGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(WindowGeometryTest, PlacesThePictureAreaInTheMiddle) {
    EXPECT_EQ(MainWindowGeometry(GetParam().screen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowGeometryTest, testing::ValuesIn(kGeometryCases),
                         ParamName());

// The start-up reads the metrics and places the window and the origin by them.
TEST(MainWindowPlacement, StartUpPlacesTheWindowByTheScreenMetrics) {
    SimReset();
    SimSetSystemMetric(SM_CXSCREEN, 1024);
    SimSetSystemMetric(SM_CYSCREEN, 768);
    RECT window = {};
    POINT origin = {};
    SimThen([&] {
        GetWindowRect(gMainWindow, &window);
        origin = {gOriginX, gOriginY};
    });
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    EXPECT_EQ(window.left, 310);
    EXPECT_EQ(window.top, 162);
    EXPECT_EQ(window.right - window.left, 404);
    EXPECT_EQ(window.bottom - window.top, 442);
    EXPECT_EQ(origin.x, 1);
    EXPECT_EQ(origin.y, 1);
}

}  // namespace
