// The open-file dialog on the desktop: filters that match without regard to letter case
// ("*.*" every file), the title, starting directory and proposed name, a typed name of a
// file that does not exist coming back as a full path, a folder listed without any of its
// files opened, and the folder the user ended in becoming the program's current folder,
// where its next dialog starts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

#include "common/buffers.h"
#include "common/library_state.h"
#include "common/program.h"
#include "export/export_library_to_bmp.h"
#include "library/load_library_command.h"
#include "library/picture_library.h"
#include "platform/qt/open_file_dialog.h"
#include "platform/windows.h"
#include "tests/qt/desktop_test_windows.h"
#include "tests/qt/modal_answer.h"
#include "tests/support/library_files.h"
#include "tests/support/temp_directory.h"

namespace {

// As Qt's file list matches a file name against a filter's wildcards.
bool Matches(const QString& wildcards, const QString& name) {
    // Wildcards are separated by spaces, and one match is enough. The expression is anchored at
    // both ends, so *.DAT rejects animals.data, and it is case-sensitive, so ignoring case has to
    // come from the pattern itself, as in *.[dD][aA][tT].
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
        // For *.DAT;*.NAM the semicolon has to come back as a space, or Matches would see one long
        // wildcard and demo.nam would fail. README has no dot, so *.* has to become a plain * to
        // match it.
        EXPECT_EQ(Matches(CaseFreePatterns(matchCase.pattern), matchCase.name), matchCase.matches);
    }
}

TEST(OpenFileFilters, DescriptionIsKeptWhole) {
    // Qt reads the wildcards from the last pair of parentheses. The description has a pair of its
    // own, which must survive as text in front of the added one.
    EXPECT_EQ(QtNameFilter("Old PrintShop Graphics(*.DAT)", "*.DAT"),
              "Old PrintShop Graphics(*.DAT) (*.[dD][aA][tT])");
    EXPECT_EQ(QtNameFilter("Any Old Files(*.*)", "*.*"), "Any Old Files(*.*) (*)");
}

// Pairs of description and pattern, each ended by a null character. An empty string ends the list,
// and the literal's own terminator supplies it.
constexpr char kFilters[] =
    "Any Old Files(*.*)\0*.*\0Old PrintShop Graphics(*.DAT)\0*.DAT\0";

struct Dialog {
    OPENFILENAME record = {};
    // Used both ways: a name placed here before run() is proposed in the dialog, and an accepted
    // dialog leaves the full path here.
    char file[1024] = {};
    std::string initialDirectory;
    // Counts from 1, so 2 selects the *.DAT pair of kFilters.
    DWORD filterIndex = 1;

    // The record is filled here rather than at construction, so tests can set the other fields
    // first. It points into this object, which must therefore stay in place during the call.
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

// Must run while the dialog is open. The child names are those Qt gives the widgets of its own
// file dialog; a native dialog would have no such children to find.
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
        // Return in the name field accepts the dialog even though no such file exists, which is
        // how a new library gets its name.
        QTest::keyClick(name, Qt::Key_Return);
    });
    Dialog dialog;
    dialog.initialDirectory = directory.path().toStdString();
    ASSERT_TRUE(dialog.run());
    EXPECT_STREQ(dialog.file, (directory.path() + "/New Library.dat").toUtf8().constData());
    EXPECT_EQ(shown->title, "Select/Enter Filename");
    EXPECT_EQ(shown->directory, QDir(directory.path()).absolutePath());
    // Empty because Record ran before the step typed the name.
    EXPECT_EQ(shown->proposed, "");
    // The list shows the descriptions alone; the wildcards that QtNameFilter appends stay hidden.
    EXPECT_EQ(shown->filters,
              (QStringList{"Any Old Files(*.*)", "Old PrintShop Graphics(*.DAT)"}));
    EXPECT_EQ(shown->applied, QStringList{"*"});
}

// What the next dialog shows; it is then cancelled where it stands.
std::shared_ptr<Shown> RecordAndCancelNext() {
    // The caller receives this record still empty. It is filled while the next dialog runs, so
    // call this before opening the dialog and read the result only after the dialog has returned.
    auto shown = std::make_shared<Shown>();
    AnswerNextModal([shown](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        *shown = Record(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    return shown;
}

TEST(OpenFileDialog, ProposedNameChosenFilterCurrentDirectoryAndCancel) {
    const auto shown = RecordAndCancelNext();
    Dialog dialog;
    std::strcpy(dialog.file, "ANIMALS.BMP");
    dialog.filterIndex = 2;
    EXPECT_FALSE(dialog.run());
    // With no initial directory set, the dialog starts in the process's current folder.
    EXPECT_EQ(shown->directory, QDir::current().absolutePath());
    EXPECT_EQ(shown->proposed, "ANIMALS.BMP");
    EXPECT_EQ(shown->applied, QStringList{"*.[dD][aA][tT]"});
}

// Listing a folder opens none of its files: Qt's own icon provider reads each file to tell
// its type, which reads the user's libraries at moments only the dialog's timing decides.
TEST(OpenFileDialog, ListsAFolderWithoutOpeningItsFiles) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QStringList names{"DEMO.DAT", "DEMO.NAM", "notes.txt", "README"};
    for (const QString& name : names) {
        QFile file(directory.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG\r\n\x1a\n");  // content a sniffer would recognise
    }
    // Created after the files are written, so the test's own opens are not counted. Non-blocking,
    // so the reading loop below ends when no events are left instead of waiting for more.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(inotify_add_watch(watcher, directory.path().toUtf8().constData(), IN_OPEN), 0);
    // Starts at -1 so that a step that never ran cannot pass for a listing.
    auto listed = std::make_shared<int>(-1);
    AnswerNextModal([&directory, &names, listed](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        auto* model = dialog->findChild<QFileSystemModel*>();
        // The model fills in the background, so the row count is polled for up to 10 seconds. A
        // timeout is not reported here; it shows up as a wrong count after the dialog closes.
        const QModelIndex folder = model->index(directory.path());
        (void)QTest::qWaitFor([&] { return model->rowCount(folder) == names.size(); }, 10000);
        *listed = model->rowCount(folder);
        // What the list shows of each file, as its rows ask for it.
        for (const QString& name : names) {
            const QFileInfo info(directory.filePath(name));
            dialog->iconProvider()->type(info);
            dialog->iconProvider()->icon(info);
            // Column 2 is the model's file type column, whose text comes from the icon provider.
            model->data(model->index(directory.filePath(name), 2), Qt::DisplayRole);
        }
        // Gives work still queued or running in the background time to open a file before the
        // dialog goes away.
        QTest::qWait(100);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Dialog dialog;
    dialog.initialDirectory = directory.path().toStdString();
    EXPECT_FALSE(dialog.run());
    EXPECT_EQ(*listed, names.size());
    alignas(inotify_event) char events[4096];
    std::string opened;
    // One read can return several events. With the queue empty it returns -1, which ends the loop.
    for (ssize_t got; (got = read(watcher, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Opening the watched folder itself, as listing it does, gives an event without a
            // name; only events for files inside it carry one.
            if (event->len > 0) opened += std::string(" ") + event->name;
            // Events vary in size: a fixed header, then len bytes of name including its padding.
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watcher);
    EXPECT_EQ(opened, "") << "the dialog opened files of the folder it listed";
}

// The program's own commands on the desktop, from a folder other than the library's.
class ProgramDialogFolderTest : public testing::Test {
protected:
    void SetUp() override {
        directory_.MakeDirectory("art");
        directory_.MakeDirectory("other");
        window_ = CreateProgramWindow();
        ASSERT_NE(window_, nullptr);
        gMainWindow = window_;
        ASSERT_EQ(AllocateBuffers(), 1);
    }
    // The current folder belongs to the whole process and the dialogs change it, so it is put back
    // for later tests, before directory_ is destroyed.
    void TearDown() override {
        CloseLibrary();
        FreeBuffers();
        gMainWindow = nullptr;
        DestroyTestWindow(window_);
        QDir::setCurrent(started_);
    }

    // Links are resolved because the system reports the current folder that way; a temporary
    // folder reached through a link would otherwise compare unequal.
    QString folder(const char* name) const {
        return QDir(QString::fromStdString(directory_.File(name))).canonicalPath();
    }

    // Read when the fixture is constructed, before any dialog can move the current folder.
    const QString started_ = QDir::currentPath();
    TempDirectory directory_;
    HWND window_ = nullptr;
};

// The user types a path and presses Enter: a file's confirms it, a folder's goes there.
void TypeIntoTheDialog(const QString& path) {
    AnswerNextModal([path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
        // A file's path has closed the dialog by now. A folder's path only moves the dialog there,
        // so Escape must end it or the command that opened it would not return.
        if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

TEST_F(ProgramDialogFolderTest, ExportAfterLoadingFromAnotherFolderOffersItsNameThere) {
    WriteSmallLibrary(directory_.File("art"), "ANIMALS", OldPrintShop,
                      {PatternedSmallPicture(1)}, {"CAT"});
    TypeIntoTheDialog(QString::fromStdString(directory_.File("art/animals.nam")));
    LoadLibraryCommand(window_);
    // Stops here if loading failed, as the export's proposed name comes from the loaded library.
    ASSERT_EQ(gLibrary.loaded, 1);

    // Queued only after the load has returned, so this step meets the export's dialog and not the
    // load's.
    const auto shown = RecordAndCancelNext();
    ExportLibraryToBmp(window_);
    EXPECT_EQ(shown->directory, folder("art"));
    // The path was typed in lower case, yet the proposal is in capitals with the extension BMP.
    EXPECT_EQ(shown->proposed, "ANIMALS.BMP");
}

TEST_F(ProgramDialogFolderTest, ADialogCancelledInAnotherFolderLeavesTheNextStartingThere) {
    TypeIntoTheDialog(folder("other"));
    LoadLibraryCommand(window_);
    // Cancelling still moves the program's current folder to where the user had gone.
    EXPECT_EQ(QDir::current().canonicalPath(), folder("other"));

    const auto shown = RecordAndCancelNext();
    LoadLibraryCommand(window_);
    EXPECT_EQ(shown->directory, folder("other"));
}

}  // namespace
