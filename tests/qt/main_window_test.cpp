// The desktop window of the program's main window: the menu bar against the program's
// menus, keys and menu choices as messages, the client area showing the core's pixels, and
// the frame the program's style asks for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QShortcut>
#include <QTest>

#include "platform/core/inspect.h"
#include "platform/qt/window_widgets.h"
#include "tests/qt/desktop_test_windows.h"

namespace {

// Separators get a text of their own so that their places in a menu are compared along with the
// items.
constexpr const char* kSeparator = "-";

// Reduces actions to their texts in order, so one list comparison catches a missing, extra,
// renamed or misplaced item.
QStringList ActionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        texts << (action->isSeparator() ? QString(kSeparator) : action->text());
    }
    return texts;
}

// Gives each test a fresh program window and the desktop window behind it. A fatal failure in
// SetUp keeps the test body from running, so the tests use both pointers without checking them.
class ProgramWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = CreateProgramWindow();
        ASSERT_NE(window_, nullptr);
        desktopWindow_ = DesktopWindowOf(window_);
        ASSERT_NE(desktopWindow_, nullptr);
    }
    void TearDown() override { DestroyTestWindow(window_); }

    // The bar's items across all its rows.
    QList<QAction*> barItems() const {
        QList<QAction*> items;
        // The bar may be split over several menu bar widgets; joining their actions row by row
        // gives back the order of the program's menu.
        for (const QMenuBar* row : desktopWindow_->menuRows()) items += row->actions();
        return items;
    }
    // The text must match exactly, with its & marks and key names. The result is null when nothing
    // matches, and most callers use it at once, so a renamed item has to be changed here in the
    // tests too.
    QAction* barItem(const QString& text) const {
        for (QAction* action : barItems()) {
            if (action->text() == text) return action;
        }
        return nullptr;
    }

    HWND window_ = nullptr;
    DesktopWindow* desktopWindow_ = nullptr;
};

TEST_F(ProgramWindowTest, MenuBarHoldsTheProgramsMenusInOrder) {
    const QStringList bar = {"&File",          "[F2] ne&Xt",      "[F3] &Copy",
                             "[F4] &ThinCopy", "[F5] &SmallCopy", "&Help"};
    const QStringList file = {"[F7]\tLoad Library",   kSeparator,
                              "[F8]\tChange Text",    "[F9]\tSave to Library",
                              "[DEL]\tDelete Current Clip", "[F10]\tExport Library to BMP",
                              kSeparator,             "[ESC]\tExit ArtWheel"};
    const QStringList help = {"[F1]\tHelp", "[F6]\tABout"};
    EXPECT_EQ(ActionTexts(barItems()), bar);
    ASSERT_NE(barItem("&File")->menu(), nullptr);
    ASSERT_NE(barItem("&Help")->menu(), nullptr);
    EXPECT_EQ(ActionTexts(barItem("&File")->menu()->actions()), file);
    EXPECT_EQ(ActionTexts(barItem("&Help")->menu()->actions()), help);
    // An item directly on the bar is a command and opens no drop-down.
    EXPECT_EQ(barItem("[F2] ne&Xt")->menu(), nullptr);
}

// The window's width is fixed, so the bar wraps, as on Windows, rather than hiding items.
TEST_F(ProgramWindowTest, EveryBarItemIsShownInsideTheWindow) {
    desktopWindow_->show();
    // The rows get their final geometry while events are handled, so this has to come before any
    // place is read.
    QCoreApplication::processEvents();
    const int width = desktopWindow_->clientArea()->width();
    for (QMenuBar* row : desktopWindow_->menuRows()) {
        // A native bar would be drawn outside this widget, and the places measured below would say
        // nothing about what the user sees.
        EXPECT_FALSE(row->isNativeMenuBar());
        EXPECT_LE(row->width(), width);
        for (QAction* action : row->actions()) {
            SCOPED_TRACE(action->text().toStdString());
            const QRect place = row->actionGeometry(action);
            EXPECT_FALSE(place.isEmpty());
            EXPECT_LE(place.right(), row->width());
        }
    }
}

// The key names are shown only; the accelerator table does the keys.
TEST_F(ProgramWindowTest, MenuItemsAreEnabledAndRegisterNoShortcut) {
    QList<QAction*> all = barItems();
    all += barItem("&File")->menu()->actions();
    all += barItem("&Help")->menu()->actions();
    for (const QAction* action : all) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_TRUE(action->isEnabled());
        EXPECT_FALSE(action->isChecked());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
}

TEST_F(ProgramWindowTest, ChoosingAnItemPostsItsCommand) {
    struct Choice {
        const char* dropDown;  // null for an item on the bar
        const char* text;
        WPARAM id;
    };
    const Choice choices[] = {
        {"&File", "[F7]\tLoad Library", 256}, {"&File", "[DEL]\tDelete Current Clip", 272},
        {"&File", "[ESC]\tExit ArtWheel", 273}, {nullptr, "[F2] ne&Xt", 260},
        {nullptr, "[F5] &SmallCopy", 263},    {"&Help", "[F6]\tABout", 265},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.text);
        const QList<QAction*> actions = choice.dropDown != nullptr
                                            ? barItem(choice.dropDown)->menu()->actions()
                                            : barItems();
        for (QAction* action : actions) {
            // Triggering the action stands for the user's choice without opening the menu. If no
            // text matches, nothing is posted and the size check below fails.
            if (action->text() == choice.text) action->trigger();
        }
        // The messages are taken but not dispatched, so choosing Exit or Delete is seen as a
        // number and not carried out, and the window lives on for the next choice.
        const std::vector<MSG> posted = TakePostedMessages(window_);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].hwnd, window_);
        EXPECT_EQ(posted[0].message, WM_COMMAND);
        EXPECT_EQ(posted[0].wParam, choice.id);
        EXPECT_EQ(posted[0].lParam, 0);
    }
}

TEST_F(ProgramWindowTest, ClientAreaShowsTheSurfacePixelForPixel) {
    // Compares a grab of the widget with the core's surface, both fetched anew on each call so
    // that later drawing is included. The size is checked first because the loops index both by
    // the surface's bounds; a failure there leaves only the lambda, not the test.
    auto expectShowsSurface = [this] {
        const SurfaceView surface = CoreWindowSurface(window_);
        const QImage shown = desktopWindow_->clientArea()->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(surface.width, surface.height));
        int wrong = 0;
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                const COLORREF c = surface.at(x, y);
                // COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the
                // channels are taken apart and put together again. Comparing the raw values would
                // mix up red and blue.
                wrong += shown.pixel(x, y) != qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            }
        }
        EXPECT_EQ(wrong, 0);
    };
    expectShowsSurface();  // the splash picture

    HDC dc = GetDC(window_);
    // Pure blue shows swapped channels, which black, white or grey would hide.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    const RECT area = {10, 20, 150, 90};
    // FillRect leaves out the right and bottom edges, so this fills columns 10 to 149 and rows 20
    // to 89.
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    TextOut(dc, 30, 300, "Picture #7", 10);
    ReleaseDC(window_, dc);
    expectShowsSurface();
}

// The splash and every picture are laid out in the 400 x 400 picture area at the drawing
// origin, so the client area holds all of it, down to its last row.
TEST_F(ProgramWindowTest, ClientAreaHoldsThePictureAreaAtTheDrawingOrigin) {
    constexpr int kPictureAreaSize = 400;
    const WindowGeometry place = ProgramWindowGeometry();
    const QRect pictureArea(place.originX, place.originY, kPictureAreaSize, kPictureAreaSize);
    // The rectangle must fit whole: with the origin at (x, y), its last pixel is (x + 399, y +
    // 399).
    EXPECT_TRUE(desktopWindow_->clientArea()->rect().contains(pictureArea))
        << "client area " << desktopWindow_->clientArea()->width() << " x "
        << desktopWindow_->clientArea()->height() << ", picture area at " << place.originX
        << ", " << place.originY;
}

// On a screen of twice the density every pixel of the picture is a sharp 2 x 2 block.
TEST_F(ProgramWindowTest, HighDensityScreensScaleEachPixelByAWholeFactor) {
    constexpr int kFactor = 2;
    QWidget* client = desktopWindow_->clientArea();
    QPixmap dense(client->size() * kFactor);
    // The pixmap holds twice the pixels each way but keeps the widget's logical size, so rendering
    // spreads the same client area over all of it.
    dense.setDevicePixelRatio(kFactor);
    client->render(&dense);
    const QImage shown = dense.toImage();
    const SurfaceView surface = CoreWindowSurface(window_);
    int wrong = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const COLORREF c = surface.at(x, y);
            const QRgb expected = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            for (int dy = 0; dy < kFactor; ++dy) {
                for (int dx = 0; dx < kFactor; ++dx) {
                    // Surface pixel (3, 5) must fill columns 6 and 7 of rows 10 and 11. Any
                    // smoothing would blend neighbouring colours and be counted here.
                    wrong += shown.pixel(x * kFactor + dx, y * kFactor + dy) != expected;
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(ProgramWindowTest, FixedFrameWithCaptionSystemMenuAndMinimizeBox) {
    const Qt::WindowFlags flags = desktopWindow_->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(desktopWindow_->minimumSize(), desktopWindow_->maximumSize());
    const SurfaceView surface = CoreWindowSurface(window_);
    EXPECT_EQ(desktopWindow_->clientArea()->size(), QSize(surface.width, surface.height));
    EXPECT_EQ(desktopWindow_->windowTitle(), "ARTWHEEL under test");
    SetWindowText(window_, "Now Clipping DEMO.DAT");
    // The new title is expected at once, with no events processed in between.
    EXPECT_EQ(desktopWindow_->windowTitle(), "Now Clipping DEMO.DAT");
}

// A captioned window with a system menu and nothing more gets no minimize box.
TEST(DesktopWindowFrame, FollowsTheWindowsStyle) {
    HWND window = CreateRecorderWindow();
    const Qt::WindowFlags flags = DesktopWindowOf(window)->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    DestroyTestWindow(window);
}

// The close box asks with WM_CLOSE; its default handling destroys the window, and the
// program's WM_DESTROY ends the message loop with exit code 0.
TEST_F(ProgramWindowTest, ClosingTheWindowAsksTheProgram) {
    // The close is only a request: the window stays visible, and a single WM_CLOSE waits in the
    // queue for the program to decide.
    desktopWindow_->close();
    EXPECT_TRUE(desktopWindow_->isVisible());
    const std::vector<MSG> posted = TakePostedMessages(window_);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_CLOSE);
    // From here on window_ names a destroyed window, which is why the lookups below must find
    // nothing.
    DispatchMessage(&posted[0]);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(DesktopWindowOf(window_), nullptr);
    MSG quit;
    // GetMessage returns 0 just for WM_QUIT, yet still fills in the message, so the exit code can
    // be read from it.
    EXPECT_FALSE(GetMessage(&quit, nullptr, 0, 0));
    EXPECT_EQ(quit.message, WM_QUIT);
    EXPECT_EQ(quit.wParam, 0u);
}

// Uses the recording window in place of the program's, so that a key's command is noted and not
// carried out, while the accelerator table is still the program's own.
class KeyTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = CreateRecorderWindow();
        ASSERT_NE(window_, nullptr);
        accelerators_ = LoadAccelerators(CoreProgramInstance(), "ArtWheelAcc");
        ASSERT_NE(accelerators_, nullptr);
        client_ = DesktopWindowOf(window_)->clientArea();
        // Keys go to the client area, as they do when no menu is in use.
        client_->setFocus();
    }
    void TearDown() override { DestroyTestWindow(window_); }

    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
    QWidget* client_ = nullptr;
};

TEST_F(KeyTest, AcceleratorKeysBecomeTheirCommands) {
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The commands expected, in order; an empty list means that the key must produce none.
        std::vector<WPARAM> commands;
    };
    const KeyCase cases[] = {
        {Qt::Key_F1, Qt::NoModifier, {264}},     {Qt::Key_F2, Qt::NoModifier, {260}},
        {Qt::Key_F3, Qt::NoModifier, {261}},     {Qt::Key_F4, Qt::NoModifier, {262}},
        {Qt::Key_F5, Qt::NoModifier, {263}},     {Qt::Key_F6, Qt::NoModifier, {265}},
        {Qt::Key_F7, Qt::NoModifier, {256}},     {Qt::Key_F8, Qt::NoModifier, {257}},
        {Qt::Key_F9, Qt::NoModifier, {258}},     {Qt::Key_F10, Qt::NoModifier, {259}},
        {Qt::Key_Escape, Qt::NoModifier, {273}}, {Qt::Key_Delete, Qt::NoModifier, {272}},
        // The table's keys carry no modifier, so Shift+F7 and letters are no commands.
        {Qt::Key_F7, Qt::ShiftModifier, {}},     {Qt::Key_A, Qt::NoModifier, {}},
    };
    for (const KeyCase& keyCase : cases) {
        SCOPED_TRACE(QKeySequence(keyCase.key | keyCase.modifiers).toString().toStdString());
        // Without this, the commands of earlier keys would still be in the list and fail the next
        // comparison.
        ClearRecordedCommands();
        QTest::keyClick(client_, keyCase.key, keyCase.modifiers);
        // The click has only posted key messages so far. Here the table turns a matching key-down
        // into WM_COMMAND, which the window procedure records.
        DispatchPostedMessages(window_, accelerators_);
        EXPECT_EQ(RecordedCommands(), keyCase.commands);
    }
}

// The messages are taken before the accelerator table or any dispatch, so this shows the raw
// translation from Qt's key codes. A digit's virtual key is its character code, hence '7', while
// Return needs VK_RETURN.
TEST_F(KeyTest, KeysArePostedAsKeyDownAndKeyUp) {
    QTest::keyClick(client_, Qt::Key_Return);
    QTest::keyClick(client_, Qt::Key_7);
    const std::vector<MSG> posted = TakePostedMessages(window_);
    ASSERT_EQ(posted.size(), 4u);
    const UINT messages[] = {WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYUP};
    const WPARAM keys[] = {VK_RETURN, VK_RETURN, '7', '7'};
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].hwnd, window_);
        EXPECT_EQ(posted[i].message, messages[i]);
        EXPECT_EQ(posted[i].wParam, keys[i]);
    }
}

// While the user works the menu bar from the keyboard, Esc, Enter and letters are its own.
TEST_F(ProgramWindowTest, MenuBarKeepsItsKeys) {
    QMenuBar* row = desktopWindow_->menuRows().first();
    row->setFocus();
    QTest::keyClick(row, Qt::Key_Escape);
    QTest::keyClick(row, Qt::Key_Return);
    QTest::keyClick(row, Qt::Key_X);
    // Even key-ups must not leak through: an Escape that reached the program would end it.
    EXPECT_TRUE(TakePostedMessages(window_).empty());
}

// The bar shows that it holds the keyboard by its highlighted title; the mouse over a title,
// with the keys still the program's, is no hold and highlights nothing.
TEST_F(ProgramWindowTest, ATitleIsHighlightedOnlyWhileTheBarHoldsTheKeyboard) {
    QMenuBar* row = desktopWindow_->menuRows().first();
    QAction* file = barItem("&File");
    const QRect title = row->actionGeometry(file);
    // The picture of the title at rest, against which both later states are compared.
    const QImage before = row->grab(title).toImage();
    const QPoint inside = title.center();
    QMouseEvent hover(QEvent::MouseMove, inside, row->mapToGlobal(inside), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // The event is sent straight to the row and handled before the call returns, so the test does
    // not depend on where the real pointer is.
    QCoreApplication::sendEvent(row, &hover);
    // Proves that the hover arrived. Without it, the next comparison would also pass if the row
    // had ignored the mouse.
    ASSERT_EQ(row->activeAction(), file) << "the mouse did not reach the File title";
    EXPECT_EQ(row->grab(title).toImage(), before)
        << "the File title is highlighted under the mouse without the hold";
    // The title stays the active action from the hover, so the keyboard focus is the one thing
    // that changes before the second comparison.
    row->setFocus();
    ASSERT_TRUE(row->hasFocus());
    EXPECT_NE(row->grab(title).toImage(), before)
        << "the File title is not highlighted while the bar holds the keyboard";
}

// A desktop may bind F1 (help) or F10 (the menu bar) itself; the program's keys come first.
TEST_F(KeyTest, QtShortcutsDoNotTakeTheProgramsKeys) {
    int taken = 0;
    // F11 is the control: the program has no command for it, so its shortcut must fire. Otherwise
    // a zero count for F1 and F10 would prove nothing.
    int control = 0;
    QShortcut f1(QKeySequence(Qt::Key_F1), DesktopWindowOf(window_));
    QShortcut f10(QKeySequence(Qt::Key_F10), DesktopWindowOf(window_));
    QShortcut f11(QKeySequence(Qt::Key_F11), DesktopWindowOf(window_));
    QObject::connect(&f1, &QShortcut::activated, [&] { ++taken; });
    QObject::connect(&f10, &QShortcut::activated, [&] { ++taken; });
    QObject::connect(&f11, &QShortcut::activated, [&] { ++control; });
    QTest::keyClick(client_, Qt::Key_F11);
    ASSERT_EQ(control, 1) << "shortcuts do not work in this test set-up";
    QTest::keyClick(client_, Qt::Key_F1);
    QTest::keyClick(client_, Qt::Key_F10);
    DispatchPostedMessages(window_, accelerators_);
    EXPECT_EQ(taken, 0);
    // Both keys arrive as commands, in the order pressed: 264 for F1, then 259 for F10. F11 adds
    // none.
    EXPECT_EQ(RecordedCommands(), (std::vector<WPARAM>{264, 259}));
}

}  // namespace
