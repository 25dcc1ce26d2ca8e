// The open-file dialog on the desktop: filters that match without regard to letter case
// ("*.*" every file), the title, starting directory and proposed name, and a typed name of
// a file that does not exist coming back as a full path.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "platform/qt/open_file_dialog.h"
#include "platform/windows.h"
#include "tests/qt/modal_answer.h"

namespace {

// As Qt's file list matches a file name against a filter's wildcards.
bool Matches(const QString& wildcards, const QString& name) {
    for (const QString& wildcard : wildcards.split(u' ')) {
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(wildcard));
        if (pattern.match(name).hasMatch()) return true;
    }
    return false;
}

TEST(OpenFileFilters, MatchWithoutRegardToLetterCase) {
    struct MatchCase {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const MatchCase cases[] = {
        {"*.DAT", "ANIMALS.DAT", true},  {"*.DAT", "animals.dat", true},
        {"*.DAT", "Animals.Dat", true},  {"*.DAT", "animals.nam", false},
        {"*.DAT", "animals.data", false}, {"*.*", "README", true},
        {"*.*", "demo.pog", true},       {"*.GPH", "demo.gph", true},
        {"*.DAT;*.NAM", "demo.nam", true}, {"*.DAT;*.NAM", "demo.pnm", false},
    };
    for (const MatchCase& matchCase : cases) {
        SCOPED_TRACE(std::string(matchCase.pattern) + " " + matchCase.name);
        EXPECT_EQ(Matches(CaseFreePatterns(matchCase.pattern), matchCase.name), matchCase.matches);
    }
}

TEST(OpenFileFilters, DescriptionIsKeptWhole) {
    EXPECT_EQ(QtNameFilter("Old PrintShop Graphics(*.DAT)", "*.DAT"),
              "Old PrintShop Graphics(*.DAT) (*.[dD][aA][tT])");
    EXPECT_EQ(QtNameFilter("Any Old Files(*.*)", "*.*"), "Any Old Files(*.*) (*)");
}

constexpr char kFilters[] =
    "Any Old Files(*.*)\0*.*\0Old PrintShop Graphics(*.DAT)\0*.DAT\0";

struct Dialog {
    OPENFILENAME record = {};
    char file[1024] = {};
    std::string initialDirectory;
    DWORD filterIndex = 1;

    BOOL run() {
        record.lStructSize = 72;
        record.lpstrFilter = kFilters;
        record.nFilterIndex = filterIndex;
        record.lpstrFile = file;
        record.nMaxFile = sizeof file;
        record.lpstrInitialDir = initialDirectory.c_str();
        record.lpstrTitle = "Select/Enter Filename";
        record.Flags = OFN_HIDEREADONLY;
        return GetOpenFileName(&record);
    }
};

struct Shown {
    QString title;
    QString directory;
    QString proposed;
    QStringList filters;
    QStringList applied;  // the wildcards the file list uses
};

Shown Record(QFileDialog* dialog) {
    return {dialog->windowTitle(), dialog->directory().absolutePath(),
            dialog->findChild<QLineEdit*>("fileNameEdit")->text(),
            [dialog] {
                QStringList shown;
                auto* list = dialog->findChild<QComboBox*>("fileTypeCombo");
                for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
                return shown;
            }(),
            dialog->findChild<QFileSystemModel*>()->nameFilters()};
}

TEST(OpenFileDialog, TypedNameOfAMissingFileComesBackAsAFullPath) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    auto shown = std::make_shared<Shown>();
    AnswerNextModal([shown](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        *shown = Record(dialog);
        QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText("New Library.dat");
        QTest::keyClick(name, Qt::Key_Return);
    });
    Dialog dialog;
    dialog.initialDirectory = directory.path().toStdString();
    ASSERT_TRUE(dialog.run());
    EXPECT_STREQ(dialog.file, (directory.path() + "/New Library.dat").toUtf8().constData());
    EXPECT_EQ(shown->title, "Select/Enter Filename");
    EXPECT_EQ(shown->directory, QDir(directory.path()).absolutePath());
    EXPECT_EQ(shown->proposed, "");
    EXPECT_EQ(shown->filters,
              (QStringList{"Any Old Files(*.*)", "Old PrintShop Graphics(*.DAT)"}));
    EXPECT_EQ(shown->applied, QStringList{"*"});
}

TEST(OpenFileDialog, ProposedNameChosenFilterCurrentDirectoryAndCancel) {
    auto shown = std::make_shared<Shown>();
    AnswerNextModal([shown](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        *shown = Record(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Dialog dialog;
    std::strcpy(dialog.file, "ANIMALS.BMP");
    dialog.filterIndex = 2;
    EXPECT_FALSE(dialog.run());
    EXPECT_EQ(shown->directory, QDir::current().absolutePath());
    EXPECT_EQ(shown->proposed, "ANIMALS.BMP");
    EXPECT_EQ(shown->applied, QStringList{"*.[dD][aA][tT]"});
}

}  // namespace
