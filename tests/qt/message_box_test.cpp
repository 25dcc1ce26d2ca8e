// Message boxes on the desktop: every style the program uses gets its icon, buttons, default
// button and answer, and a box run through MessageBox shows the program's text as given.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "platform/qt/message_box_style.h"
#include "platform/windows.h"
#include "tests/qt/modal_answer.h"

namespace {

// Checks how Windows message box flags become icon, buttons, default button and stay-on-top, and
// how Qt's buttons become Windows answers, first on the mapping functions alone and then on boxes
// that really open. MessageBox returns only once its box has ended, so each desktop test queues a
// step with AnswerNextModal before the call. The step runs inside the box's own event loop, where
// it ends the box with a key or a click, and the expectations on the answer and on any copied
// state follow the call.
struct StyleCase {
    UINT flags;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    bool staysOnTop;
};

// The styles the program shows: refusals, results, questions, out of memory, plain.
const StyleCase kStyles[] = {
    {0x10, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, false},
    {0x40, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, false},
    {0x24, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, false},
    {0x1010, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, true},
    {0x00, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, false},
};

TEST(MessageBoxStyle, EveryStyleTheProgramUses) {
    for (const StyleCase& expected : kStyles) {
        // Hexadecimal lets a failure name the flags as the table writes them: 0x1010, not 4112.
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << expected.flags);
        const MessageBoxStyle style = MessageBoxStyleFor(expected.flags);
        EXPECT_EQ(style.icon, expected.icon);
        EXPECT_EQ(style.buttons, expected.buttons);
        EXPECT_EQ(style.defaultButton, expected.defaultButton);
        EXPECT_EQ(style.staysOnTop, expected.staysOnTop);
    }
}

TEST(MessageBoxStyle, OkCancelAndTheOtherIcons) {
    EXPECT_EQ(MessageBoxStyleFor(MB_OKCANCEL).buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(MessageBoxStyleFor(MB_ICONEXCLAMATION).icon, QMessageBox::Warning);
    EXPECT_EQ(MessageBoxStyleFor(MB_ICONQUESTION).icon, QMessageBox::Question);
}

TEST(MessageBoxStyle, AnswersAreTheWindowsIds) {
    // The two sets of numbers differ, so a cast would not do: QMessageBox::Ok is 0x400 while IDOK
    // is 1.
    EXPECT_EQ(MessageBoxAnswer(QMessageBox::Ok), IDOK);
    EXPECT_EQ(MessageBoxAnswer(QMessageBox::Cancel), IDCANCEL);
    EXPECT_EQ(MessageBoxAnswer(QMessageBox::Yes), IDYES);
    EXPECT_EQ(MessageBoxAnswer(QMessageBox::No), IDNO);
}

struct ShownBox {
    QString caption;
    QString text;
    Qt::TextFormat format;
    QMessageBox::Icon icon;
    bool modal;
};

TEST(MessageBoxOnDesktop, QuestionShowsTextAsGivenAndEnterAnswersYes) {
    // Shared ownership, because the step is copied each time it is posted again; every copy must
    // write to the one record read below.
    auto shown = std::make_shared<ShownBox>();
    AnswerNextModal([shown](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        *shown = {box->windowTitle(), box->text(), box->textFormat(), box->icon(),
                  box->isModal()};
        // Return presses the default button, so the answer IDYES also shows that Yes is the
        // default.
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The tag would make Qt's automatic format detection treat this as rich text and lose the line
    // breaks and tabs, hence the check for PlainText below.
    const char* text = "Replace <b>C:\\ART\\A.DAT</b>?\n\n\t\tYes or no";
    EXPECT_EQ(MessageBox(nullptr, text, "ARTWHEEL", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(shown->caption, "ARTWHEEL");
    EXPECT_EQ(shown->text, QString::fromUtf8(text));
    EXPECT_EQ(shown->format, Qt::PlainText);
    EXPECT_EQ(shown->icon, QMessageBox::Question);
    EXPECT_TRUE(shown->modal);
}

TEST(MessageBoxOnDesktop, NoAndOkAnswers) {
    AnswerNextModal([](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        // Clicked directly, since Return would give the default answer, Yes.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "Go on?", "ARTWHEEL", 0x24), IDNO);

    // Qt lets Escape press a box's only button, so the answer is IDOK although no Cancel exists.
    AnswerNextModal([](QWidget* widget) { QTest::keyClick(widget, Qt::Key_Escape); });
    EXPECT_EQ(MessageBox(nullptr, "Done.", "ARTWHEEL", 0x40), IDOK);
}

TEST(MessageBoxOnDesktop, NullCaptionShowsTheSystemTitle) {
    auto caption = std::make_shared<QString>();
    AnswerNextModal([caption](QWidget* widget) {
        *caption = widget->windowTitle();
        QTest::keyClick(widget, Qt::Key_Return);
    });
    EXPECT_EQ(MessageBox(nullptr, "Out Of Memory!", nullptr, 0x1010), IDOK);
    EXPECT_EQ(*caption, "Error");
}

}  // namespace
