// A whole viewing session on the simulated desktop, from start-up to exit: the splash, Load
// Library from F7, stepping with F2 past the last picture, a repaint after covering, ESC.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/program.h"
#include "platform/core/inspect.h"
#include "platform/sim/sim.h"
#include "tests/support/app_session.h"
#include "tests/support/library_files.h"
#include "tests/support/view_pixels.h"

namespace {

// What the screen shows after a step: the splash, or picture `index` of the library.
constexpr int kSplash = -1;

struct Step {
    const char* what;
    std::function<void()> input;  // queued when the previous step's checks have run
    int index;
    const char* caption;  // null: the default caption
};

class ViewerSession : public testing::Test {
protected:
    void SetUp() override { SimReset(); }
    void TearDown() override { SimReset(); }

    // Queues step k's input, then its checks, which queue step k + 1.
    void Queue(size_t k) {
        if (k == steps_.size()) {
            SimPressKey(VK_ESCAPE);
            return;
        }
        steps_[k].input();
        SimThen([this, k] {
            Check(steps_[k]);
            ++stepsChecked_;
            Queue(k + 1);
        });
    }

    void Check(const Step& step) {
        SCOPED_TRACE(step.what);
        HWND window = gMainWindow;
        EXPECT_EQ(CoreWindowText(window), step.caption ? step.caption : kDefaultCaption);
        if (step.index == kSplash) {
            EXPECT_TRUE(SplashShownAt(window, gOriginX, gOriginY));
            return;
        }
        const int x = gOriginX + 112;
        const int y = gOriginY + 148;
        const std::string number = "Picture #" + std::to_string(step.index);
        const SurfaceView surface = CoreWindowSurface(window);
        EXPECT_TRUE(SmallPictureShownAt(surface, x, y, pictures_[step.index]));
        EXPECT_TRUE(TextShownAt(surface, x, y - 40, number, kBlue));
        EXPECT_TRUE(TextShownAt(surface, x, y + 112, names_[step.index], kRed));
        EXPECT_TRUE(WhiteOutside(
            surface, {Area(x, y, 176, 104), TextCells(x, y - 40, int(number.size())),
                      TextCells(x, y + 112, int(names_[step.index].size()))}));
    }

    TempDirectory directory_;
    const std::vector<Bytes> pictures_ = {PatternedSmallPicture(1), PatternedSmallPicture(2),
                                          PatternedSmallPicture(3)};
    const std::vector<std::string> names_ = {"CAT", "DOG", "BLUE WHALE"};
    std::vector<Step> steps_;
    size_t stepsChecked_ = 0;
};

TEST_F(ViewerSession, LoadStepPastTheEndRepaintAndExit) {
    WriteSmallLibrary(directory_.path(), "ANIMALS", OldPrintShop, pictures_, names_);
    const std::string chosen = directory_.File("animals.nam");
    const char* const caption = "Now Clipping ANIMALS.DAT";
    const auto next = [] { SimPressKey(VK_F2); };
    steps_ = {
        {"start-up", [] {}, kSplash, nullptr},
        {"F2 with nothing loaded", next, kSplash, nullptr},
        {"F7", [&] { SimAnswerOpenFile(chosen); SimPressKey(VK_F7); }, 0, caption},
        {"F2 to the second", next, 1, caption},
        {"F2 to the last", next, 2, caption},
        {"F2 past the end", next, 0, caption},
        {"F2 after the wrap", next, 1, caption},
        {"covered and uncovered", [] { SimCoverWindow(gMainWindow, Area(0, 0, 300, 300)); },
         1, caption},
    };
    Queue(0);

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_FALSE(SimScriptRanOut());
    EXPECT_EQ(stepsChecked_, steps_.size());
    EXPECT_EQ(gMainWindow, nullptr);
}

}  // namespace
