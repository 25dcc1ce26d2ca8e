// The help window as the user meets it: Escape and its close button close it and leave the
// program running, F1 opens it again, the program's end closes it, and its text stands in
// fixed-width columns under the program's icon.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QWindow>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/core/inspect.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/window_widgets.h"
#include "tests/qt/desktop_test_windows.h"

namespace {

QTextBrowser* ShownHelpWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* browser = qobject_cast<QTextBrowser*>(widget);
        if (browser != nullptr && browser->isVisible()) return browser;
    }
    return nullptr;
}

void PressEscape(QTextBrowser* help) { QTest::keyClick(help, Qt::Key_Escape); }

// The frame's close button: a close request from the window system.
void CloseFromTheFrame(QTextBrowser* help) {
    ASSERT_NE(help->windowHandle(), nullptr);
    help->windowHandle()->close();
}

struct UserClose {
    const char* how;
    void (*close)(QTextBrowser* help);
};
const UserClose kUserCloses[] = {{"Escape", PressEscape}, {"close button", CloseFromTheFrame}};

const std::vector<std::string> kOneHelpQuit = {"WinHelp(ARTWHEEL.HLP,2)"};

class HelpWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = CreateProgramWindow();
        ASSERT_NE(window_, nullptr);
        accelerators_ = LoadAccelerators(CoreProgramInstance(), "ArtWheelAcc");
        ASSERT_NE(accelerators_, nullptr);
    }
    void TearDown() override { DestroyTestWindow(window_); }

    // F1 in the program's window, through its accelerator table and window procedure.
    QTextBrowser* pressF1() {
        QTest::keyClick(DesktopWindowOf(window_)->clientArea(), Qt::Key_F1);
        DispatchPostedMessages(window_, accelerators_);
        QCoreApplication::processEvents();
        return ShownHelpWindow();
    }

    // Ends the program as Esc in its window does, and says which help calls that made.
    std::vector<std::string> endTheProgram() {
        CoreTakeCallLog();
        DestroyTestWindow(window_);
        std::vector<std::string> helpCalls;
        for (const std::string& call : CoreTakeCallLog()) {
            if (call.starts_with("WinHelp(")) helpCalls.push_back(call);
        }
        return helpCalls;
    }

    HWND window_ = nullptr;
    HACCEL accelerators_ = nullptr;
};

TEST(HelpViewer, ShowsTheHelpDocumentUntilQuit) {
    ASSERT_TRUE(WinHelp(nullptr, "ARTWHEEL.HLP", HELP_INDEX, 0));
    QTextBrowser* help = ShownHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isModal());
    EXPECT_FALSE(help->toPlainText().isEmpty());
    EXPECT_FALSE(help->windowTitle().isEmpty());

    ASSERT_TRUE(WinHelp(nullptr, "ARTWHEEL.HLP", HELP_INDEX, 0));  // F1 again: one window
    EXPECT_EQ(ShownHelpWindow(), help);

    WinHelp(nullptr, "ARTWHEEL.HLP", HELP_QUIT, 0);
    EXPECT_EQ(ShownHelpWindow(), nullptr);
}

TEST(HelpViewer, MissingDocumentIsRefused) {
    EXPECT_FALSE(WinHelp(nullptr, "NOSUCH.HLP", HELP_INDEX, 0));
    EXPECT_EQ(ShownHelpWindow(), nullptr);
}

TEST_F(HelpWindowTest, UserClosesItAndF1OpensItAgain) {
    for (const UserClose& userClose : kUserCloses) {
        SCOPED_TRACE(userClose.how);
        QTextBrowser* help = pressF1();
        ASSERT_NE(help, nullptr);
        userClose.close(help);
        EXPECT_EQ(ShownHelpWindow(), nullptr);
        // Esc there is the help window's own: the program neither ends nor hears of it.
        EXPECT_TRUE(TakePostedMessages(window_).empty());
        EXPECT_TRUE(IsWindow(window_));
        // The request was accepted; only the program's end forgets that.
        EXPECT_NE(gHelpOpened, 0);
        EXPECT_NE(pressF1(), nullptr);
    }
}

TEST_F(HelpWindowTest, ProgramEndClosesItWithOneHelpQuit) {
    ASSERT_NE(pressF1(), nullptr);
    ASSERT_NE(pressF1(), nullptr);
    EXPECT_EQ(endTheProgram(), kOneHelpQuit);
    EXPECT_EQ(ShownHelpWindow(), nullptr);
    EXPECT_EQ(gHelpOpened, 0);
}

// Closed by the user first, the viewer is still told to quit, and nothing is left open.
TEST_F(HelpWindowTest, ProgramEndAfterTheUserClosedItStillQuitsHelp) {
    QTextBrowser* help = pressF1();
    ASSERT_NE(help, nullptr);
    PressEscape(help);
    EXPECT_EQ(endTheProgram(), kOneHelpQuit);
    EXPECT_EQ(ShownHelpWindow(), nullptr);
}

// Where a cell of a table row starts on the screen.
qreal CellX(const QTextBlock& row, const QString& cell) {
    const int position = static_cast<int>(row.text().indexOf(cell));
    if (position < 0) return -1;
    return row.layout()->lineForTextPosition(position).cursorToX(position);
}

QTextBlock BlockStartingWith(const QTextDocument* document, const QString& start) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start)) return block;
    }
    return {};
}

// Every character of every line starts where its column does, as laid out on the screen:
// the font's own fixed-pitch flag may be wrong either way, so only measuring tells.
void ExpectEveryCharacterInItsColumn(const QTextDocument* document) {
    qreal column = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLine line = block.layout()->lineForTextPosition(0);
        ASSERT_TRUE(line.isValid()) << "not laid out: " << block.text().toStdString();
        for (int position = 1; position <= block.length() - 1; ++position) {
            if (column == 0) column = line.cursorToX(1) - line.cursorToX(0);
            ASSERT_EQ(line.cursorToX(position) - line.cursorToX(0), position * column)
                << "line \"" << block.text().toStdString() << "\", character " << position;
        }
    }
    EXPECT_GT(column, 0);
}

TEST_F(HelpWindowTest, ShowsWholeLinesInFixedWidthColumns) {
    QTextBrowser* help = pressF1();
    ASSERT_NE(help, nullptr);
    SCOPED_TRACE("font " + QFontInfo(help->font()).family().toStdString());

    // The window opens wide enough for the longest line, and a narrower one scrolls
    // instead of wrapping.
    EXPECT_EQ(help->horizontalScrollBar()->maximum(), 0);
    const QSize opened = help->size();
    help->resize(opened.width() / 2, opened.height());
    const QTextDocument* document = help->document();
    document->documentLayout()->documentSize();  // lays every line out
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.layout()->lineCount(), 1) << "wrapped: " << block.text().toStdString();
    }
    ExpectEveryCharacterInItsColumn(document);
    help->resize(opened);

    struct Row {
        const char* start;
        const char* dataFile;
        const char* pictures;
    };
    const Row formats[] = {
        {"Format ", "Picture file", "Pictures"},
        {"\"Old PrintShop\" ", ".DAT", "88 x 52"},
        {"\"New PrintShop\" ", ".POG", "88 x 52"},
        {"\"Old PrintMaster\" ", ".SHP", "88 x 52"},
        {"\"Old PrintPartner\" ", ".GPH", "any size"},
    };
    const QTextBlock header = BlockStartingWith(document, formats[0].start);
    ASSERT_TRUE(header.isValid());
    for (const Row& row : formats) {
        SCOPED_TRACE(row.start);
        const QTextBlock block = BlockStartingWith(document, row.start);
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(CellX(block, row.dataFile), CellX(header, formats[0].dataFile));
        EXPECT_EQ(CellX(block, row.pictures), CellX(header, formats[0].pictures));
    }
}

TEST_F(HelpWindowTest, CarriesTheProgramsIcon) {
    QTextBrowser* help = pressF1();
    ASSERT_NE(help, nullptr);
    const QImage programIcon = IconImage(CoreClassIcon(window_));
    ASSERT_FALSE(programIcon.isNull());
    const QImage shown = help->windowIcon().pixmap(programIcon.size()).toImage();
    EXPECT_EQ(shown.convertToFormat(programIcon.format()), programIcon);
}

}  // namespace
