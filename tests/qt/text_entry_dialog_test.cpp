// The TextEntryBox dialog on the desktop: laid out from its template, the edit field's
// limit, and the keys: Escape goes to the procedure and leaves the dialog open, Enter is OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/core/inspect.h"
#include "platform/core/resource_table.h"
#include "tests/qt/desktop_test_windows.h"
#include "tests/qt/modal_answer.h"

namespace {

constexpr int16_t kEditId = 5001;
constexpr int16_t kCancelId = 5000;
constexpr int16_t kTextLimit = 127;

// A dialog procedure like the program's: OK reads the field and ends with 1, Cancel ends
// with 0, and every command it gets is recorded.
std::vector<WPARAM> gCommands;
char gTyped[kTextLimit];

BOOL TestEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    gCommands.push_back(wParam);
    if (wParam == IDOK) {
        GetDlgItemText(dialog, kEditId, gTyped, kTextLimit);
        EndDialog(dialog, 1);
    } else if (wParam == kCancelId) {
        EndDialog(dialog, 0);
    }
    return FALSE;
}

class TextEntryDialogTest : public testing::Test {
protected:
    void SetUp() override {
        owner_ = CreateRecorderWindow();
        gCommands.clear();
        gTyped[0] = '\0';
    }
    void TearDown() override { DestroyTestWindow(owner_); }

    int16_t run() {
        return DialogBox(CoreProgramInstance(), "TextEntryBox", owner_, TestEntryProc);
    }

    HWND owner_ = nullptr;
};

QLineEdit* EditOf(QWidget* dialog) { return dialog->findChild<QLineEdit*>(); }

int CursorX(QLineEdit* edit) {
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

QPushButton* ButtonOf(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

TEST_F(TextEntryDialogTest, LaidOutFromTheTemplate) {
    struct Shown {
        QString caption;
        QSize size;
        Qt::WindowFlags flags;
        bool modal;
        QRect edit, ok, cancel, icon;
        bool okDefault, cancelDefault, editFocused, iconShown;
    };
    auto shown = std::make_shared<Shown>();
    AnswerNextModal([shown](QWidget* dialog) {
        auto* icon = dialog->findChild<QLabel*>();
        *shown = {dialog->windowTitle(),
                  dialog->size(),
                  dialog->windowFlags(),
                  dialog->isModal(),
                  EditOf(dialog)->geometry(),
                  ButtonOf(dialog, "OK")->geometry(),
                  ButtonOf(dialog, "Cancel")->geometry(),
                  icon->geometry(),
                  ButtonOf(dialog, "OK")->isDefault(),
                  ButtonOf(dialog, "Cancel")->isDefault(),
                  dialog->focusWidget() == EditOf(dialog),
                  !icon->pixmap().isNull()};
        ButtonOf(dialog, "Cancel")->click();
    });
    EXPECT_EQ(run(), 0);
    // Dialog units of the 8 x 16 system font: two pixels each way.
    EXPECT_EQ(shown->caption, "Ye Olde ArtWheele Text Entry Dialog");
    EXPECT_EQ(shown->size, QSize(282, 80));
    EXPECT_EQ(shown->edit, QRect(54, 12, 216, 24));
    EXPECT_EQ(shown->ok, QRect(84, 46, 62, 24));
    EXPECT_EQ(shown->cancel, QRect(176, 46, 62, 24));
    EXPECT_EQ(shown->icon, QRect(12, 8, 32, 32));
    EXPECT_TRUE(shown->okDefault);
    EXPECT_FALSE(shown->cancelDefault);
    EXPECT_TRUE(shown->editFocused);
    EXPECT_TRUE(shown->iconShown);
    EXPECT_TRUE(shown->modal);
    EXPECT_FALSE(shown->flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(shown->flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(gCommands, (std::vector<WPARAM>{kCancelId}));
}

// Without automatic scrolling the 108-unit field takes only what fits its width.
TEST_F(TextEntryDialogTest, FieldTakesWhatFitsAndEnterIsOk) {
    auto maxLength = std::make_shared<int>(0);
    AnswerNextModal([maxLength](QWidget* dialog) {
        QLineEdit* edit = EditOf(dialog);
        *maxLength = edit->maxLength();
        QTest::keyClicks(edit, "The quick brown fox jumps over the lazy dog");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(*maxLength, 26);  // (216 pixels less a 4-pixel frame) / 8
    EXPECT_STREQ(gTyped, "The quick brown fox jumps ");
    EXPECT_EQ(gCommands, (std::vector<WPARAM>{IDOK}));
}

// Wide letters fill the field before its character limit does; what the field takes, it
// shows whole, and that is what the procedure reads.
TEST_F(TextEntryDialogTest, FieldTakesNoMoreThanItShowsWhole) {
    struct Shown {
        QString text;
        int textWidth;
        int cursorTravel;  // from the start of the text to its end, as the field shows it
    };
    auto shown = std::make_shared<Shown>();
    AnswerNextModal([shown](QWidget* dialog) {
        QLineEdit* edit = EditOf(dialog);
        QTest::keyClicks(edit, QString(40, u'W'));
        // The field scrolls to the cursor as it is drawn; scrolled, the start of the text is
        // out of sight and the cursor travels less than the text is wide.
        edit->grab();
        const int end = CursorX(edit);
        edit->home(false);
        edit->grab();
        *shown = {edit->text(), edit->fontMetrics().horizontalAdvance(edit->text()),
                  end - CursorX(edit)};
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(shown->text.isEmpty());
    EXPECT_NEAR(shown->cursorTravel, shown->textWidth, 1);
    EXPECT_EQ(gTyped, shown->text.toStdString());
}

TEST_F(TextEntryDialogTest, EscapeGoesToTheProcedureAndLeavesTheDialogOpen) {
    auto openAfterEscape = std::make_shared<bool>(false);
    AnswerNextModal([openAfterEscape](QWidget* dialog) {
        QTest::keyClicks(EditOf(dialog), "Owl");
        QTest::keyClick(EditOf(dialog), Qt::Key_Escape);
        *openAfterEscape = dialog->isVisible();
        dialog->close();  // the window's close request does not end it either
        QTest::keyClick(EditOf(dialog), Qt::Key_Escape);
        *openAfterEscape = *openAfterEscape && dialog->isVisible();
        ButtonOf(dialog, "OK")->click();
    });
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(*openAfterEscape);
    EXPECT_EQ(gCommands, (std::vector<WPARAM>{IDCANCEL, IDCANCEL, IDOK}));
    EXPECT_STREQ(gTyped, "Owl");
}

// Names are drawn in the system font's code page, so they are stored in it.
TEST_F(TextEntryDialogTest, TypedTextReachesTheCoreInCodePage437) {
    AnswerNextModal([](QWidget* dialog) {
        // Typed as the keyboard delivers characters that have no key of their own.
        for (const QChar character : QString::fromUtf8("Müller é½€")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(EditOf(dialog), &press);
        }
        QTest::keyClick(EditOf(dialog), Qt::Key_Enter);
    });
    EXPECT_EQ(run(), 1);
    EXPECT_STREQ(gTyped, "M\x81ller \x82\xAB?");
}

}  // namespace
