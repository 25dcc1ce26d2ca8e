// Every edit killed at every one of its file calls: Save to Library (a new pair, an append, and
// each kind of pair out of step), Change Text, Delete Current Clip (a middle picture, the
// last, the only one) and the export. A fresh program then loads the library, and it shows
// every picture with its name, as before the edit or as after it, and says which when it had
// to finish or undo the edit. A killed save is then run again, as a user would, and the
// picture is in once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/commands.h"
#include "common/picture_records.h"
#include "editing/text_entry_proc.h"
#include "platform/sim/sim.h"
#include "tests/support/crash_session.h"
#include "tests/support/library_files.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

enum class Edit { Save, ChangeText, Delete, Export };

struct CrashCase {
    const char* name;
    Edit edit;
    size_t pictures;  // in ANIMALS, the library the edit starts from
    size_t shown;     // the picture on show
    // Save only: the target pair BIRDS as it stands, nothing when it does not.
    std::optional<Bytes> targetData;
    std::optional<Bytes> targetNames;
    // ANIMALS's files are links to a library in another folder.
    bool linked = false;
    // ANIMALS's data file cut to this many bytes (0: whole), so a delete cannot copy the
    // pictures it lacks and puts the library back.
    size_t dataBytes = 0;
};

template <typename T>
std::vector<T> FirstOf(const std::vector<T>& all, size_t count) {
    return std::vector<T>(all.begin(), all.begin() + long(count));
}

Bytes Birds(size_t count) {
    std::vector<Bytes> pictures;
    for (size_t i = 0; i < count; ++i) pictures.push_back(PatternedSmallPicture(uint8_t(20 + i)));
    return DataFileBytes(OldPrintShop, pictures);
}
Bytes BirdNames(size_t count) {
    return NamesFileBytes(FirstOf<std::string>({"ROBIN", "WREN", "TIT"}, count));
}

const CrashCase kCases[] = {
    {"save_to_a_new_pair", Edit::Save, 3, 1, {}, {}},
    {"save_appended", Edit::Save, 3, 1, Birds(2), BirdNames(2)},
    {"save_beside_unnamed_pictures", Edit::Save, 3, 1, Birds(3), BirdNames(2)},
    {"save_beside_names_without_pictures", Edit::Save, 3, 1, Birds(2), BirdNames(3)},
    {"save_after_a_partial_picture", Edit::Save, 3, 1,
     Concatenated({Birds(2), Bytes(100, 0x5A)}), BirdNames(2)},
    {"save_after_a_partial_name", Edit::Save, 3, 1, Birds(2),
     Concatenated({BirdNames(2), Bytes{'O', 'W'}})},
    {"save_to_data_without_names", Edit::Save, 3, 1, Birds(2), {}},
    {"save_to_names_without_data", Edit::Save, 3, 1, {}, BirdNames(2)},
    {"change_text", Edit::ChangeText, 3, 1, {}, {}},
    {"delete_a_middle_picture", Edit::Delete, 3, 1, {}, {}},
    {"delete_the_last_picture", Edit::Delete, 3, 2, {}, {}},
    {"delete_the_only_picture", Edit::Delete, 1, 0, {}, {}},
    {"delete_through_links", Edit::Delete, 3, 1, {}, {}, true},
    {"delete_that_puts_the_library_back", Edit::Delete, 3, 0, {}, {}, false, 1002},
    {"export", Edit::Export, 3, 0, {}, {}},
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Described(const ShownLibrary& shown) {
    if (!shown.loaded) return "(not loaded)";
    std::string text;
    for (size_t i = 0; i < shown.names.size(); ++i) {
        text += "[" + shown.names[i] + (shown.pictures[i].empty() ? " no picture" : "") + "]";
    }
    return text.empty() ? "(empty)" : text;
}

// The file as it stands, nothing when it is missing.
std::optional<Bytes> Held(const std::string& path) {
    if (!FileOnDisk(path)) return std::nullopt;
    return ReadFileBytes(path);
}

class CrashSweep : public testing::TestWithParam<CrashCase> {
protected:
    void SetUp() override { SimReset(); }
    void TearDown() override { SimReset(); }

    std::string Animals(const char* extension) const {
        return directory_.File(std::string("ANIMALS") + extension);
    }
    std::string Target(const char* extension) const {
        return directory_.File(std::string("BIRDS") + extension);
    }

    // The files as the edit finds them.
    void Prepare() {
        for (const std::string& name : directory_.List()) {
            std::filesystem::remove_all(directory_.File(name));
        }
        const CrashCase& c = GetParam();
        std::vector<Bytes> pictures;
        for (size_t i = 0; i < c.pictures; ++i) {
            pictures.push_back(PatternedSmallPicture(uint8_t(i + 1)));
        }
        const std::vector<std::string> names =
            FirstOf<std::string>({"CAT", "DOG", "OWL"}, c.pictures);
        if (c.linked) {
            directory_.MakeDirectory("shelf");
            WriteSmallLibrary(directory_.File("shelf"), "SHELVED", OldPrintShop, pictures, names);
            std::filesystem::create_symlink("shelf/SHELVED.DAT", Animals(".DAT"));
            std::filesystem::create_symlink("shelf/SHELVED.NAM", Animals(".NAM"));
        } else {
            WriteSmallLibrary(directory_.path(), "ANIMALS", OldPrintShop, pictures, names);
        }
        if (c.dataBytes != 0) {
            std::filesystem::resize_file(Animals(".DAT"), c.dataBytes);
        }
        if (c.targetData) WriteFileBytes(Target(".DAT"), *c.targetData);
        if (c.targetNames) WriteFileBytes(Target(".NAM"), *c.targetNames);
    }

    // The library the edit changes, and the one a fresh program is asked to load.
    std::string Edited(const char* extension) const {
        return GetParam().edit == Edit::Save ? Target(extension) : Animals(extension);
    }
    ShownLibrary ShownNow() const {
        return ShownFromFiles(OldPrintShop, Edited(".DAT"), Edited(".NAM"));
    }

    WPARAM QueueEdit() const {
        switch (GetParam().edit) {
            case Edit::Save:
                SimAnswerOpenFile(Target(".DAT"));
                return kCommandSaveToLibrary;
            case Edit::ChangeText:
                SimAnswerDialog({{SimDialogAction::Type, kTextEntryEditId, "EMU"},
                                 {SimDialogAction::Enter, 0, ""}});
                return kCommandChangeText;
            case Edit::Delete:
                return kCommandDeleteClip;
            case Edit::Export:
                SimAnswerOpenFile(directory_.File("SHEET.BMP"));
                return kCommandExportToBmp;
        }
        return 0;
    }

    int RunEdit(int crashAt) {
        std::vector<std::string> broken;
        const int calls = RunCommandSession(Animals(".DAT"), GetParam().shown,
                                            [this] { return QueueEdit(); }, crashAt, &broken);
        for (const std::string& rule : broken) ADD_FAILURE() << rule;
        return calls;
    }

    // What the edit must have made of the library when it ran to its end.
    void ExpectAfterRight(const ShownLibrary& before, const ShownLibrary& after) const {
        const CrashCase& c = GetParam();
        ShownLibrary expected = before;
        switch (c.edit) {
            case Edit::Save: {
                // Whatever the pair needed to be even comes first, then the picture on show.
                ASSERT_TRUE(after.loaded);
                ASSERT_GE(after.names.size(), before.names.size() + 1);
                EXPECT_EQ(after.pictures.back(), PatternedSmallPicture(uint8_t(c.shown + 1)));
                EXPECT_EQ(after.names.back(), "DOG");
                for (size_t i = 0; i < before.names.size(); ++i) {
                    EXPECT_EQ(after.names[i], before.names[i]) << i;
                    if (!before.pictures[i].empty()) {
                        EXPECT_EQ(after.pictures[i], before.pictures[i]) << i;
                    }
                }
                return;
            }
            case Edit::ChangeText:
                expected.names[c.shown] = "EMU";
                break;
            case Edit::Delete:
                if (c.dataBytes != 0) break;
                expected.pictures.erase(expected.pictures.begin() + long(c.shown));
                expected.names.erase(expected.names.begin() + long(c.shown));
                if (expected.names.empty()) expected = ShownLibrary{};
                break;
            case Edit::Export:
                EXPECT_TRUE(FileOnDisk(directory_.File("SHEET.BMP")));
                break;
        }
        EXPECT_EQ(Described(after), Described(expected));
        EXPECT_TRUE(after == expected);
    }

    TempDirectory directory_;
};

TEST_P(CrashSweep, EveryLibraryIsWholeAfterAKillAtAnyFileCall) {
    const CrashCase& c = GetParam();
    Prepare();
    const ShownLibrary before = ShownNow();
    const int calls = RunEdit(0);
    const ShownLibrary after = ShownNow();
    const Bytes sheet = ReadFileBytes(directory_.File("SHEET.BMP"));
    ExpectAfterRight(before, after);
    ASSERT_GT(calls, 0);
    // A save run again after one that had written everything appends the picture twice.
    const Bytes afterData = ReadFileBytes(Edited(".DAT"));
    const Bytes afterNames = ReadFileBytes(Edited(".NAM"));
    ShownLibrary twice = after;
    if (c.edit == Edit::Save) {
        RunEdit(0);
        twice = ShownNow();
    }

    int whole = 0;
    for (int crashAt = 1; crashAt <= calls; ++crashAt) {
        SCOPED_TRACE("killed at file call " + std::to_string(crashAt) + " of " +
                     std::to_string(calls));
        Prepare();
        RunEdit(crashAt);
        const bool finished = ReadFileBytes(Edited(".DAT")) == afterData &&
                              ReadFileBytes(Edited(".NAM")) == afterNames;
        const FreshLoad load = LoadAfresh(Edited(".DAT"));
        const ShownLibrary& shown = load.shown;
        const bool asBefore = shown == before;
        const bool asAfter = shown == after;
        // A save's target, once the load settled its remains, is byte for byte as before (a
        // file the save made gone again) or as after: never evened in part, never an empty
        // file beside a pair that stood without it.
        const bool filesBefore =
            Held(Edited(".DAT")) == c.targetData && Held(Edited(".NAM")) == c.targetNames;
        const bool filesAfter =
            Held(Edited(".DAT")) == afterData && Held(Edited(".NAM")) == afterNames;
        std::string said;
        for (const std::string& message : load.messages) said += message + "\n";
        EXPECT_TRUE(asBefore || asAfter)
            << "shown: " << Described(shown) << "\nbefore: " << Described(before)
            << "\nafter: " << Described(after) << "\n" << said;
        EXPECT_TRUE(!Contains(said, "the delete was undone") || asBefore) << said;
        EXPECT_TRUE(!Contains(said, "the delete was finished") || asAfter) << said;
        // A killed save's remains, settled by the load, are told truly.
        if (c.edit == Edit::Save) {
            EXPECT_TRUE(filesBefore || filesAfter) << said;
            EXPECT_TRUE(!Contains(said, "was undone: the library is as before it") ||
                        (asBefore && filesBefore))
                << said;
            EXPECT_TRUE(!Contains(said, "the library is as after it") ||
                        (asAfter && filesAfter))
                << said;
        }
        // Only a pair that did not stand before may be refused, for a file that is missing.
        for (const std::string& message : load.messages) {
            EXPECT_TRUE(Contains(message, "the delete was") ||
                        (c.edit == Edit::Save &&
                         message.rfind(Edited(".DAT") + ":\nan interrupted append", 0) == 0) ||
                        (!before.loaded && message.rfind("Error! Unable to open ", 0) == 0))
                << message;
        }
        if (c.linked) {
            EXPECT_TRUE(std::filesystem::is_symlink(Animals(".DAT")) &&
                        std::filesystem::is_symlink(Animals(".NAM")));
        }
        // The sheet is the whole new one, or none.
        const Bytes written = ReadFileBytes(directory_.File("SHEET.BMP"));
        EXPECT_TRUE(written.empty() || written == sheet);
        // The user saves again: the picture is in once, with its name (twice only after a
        // save that had written everything), and nothing of the killed save is left.
        if (c.edit == Edit::Save) {
            RunEdit(0);
            const ShownLibrary retried = ShownNow();
            EXPECT_EQ(Described(retried), Described(finished ? twice : after));
            EXPECT_TRUE(retried == (finished ? twice : after));
            for (const std::string& name : directory_.List()) {
                EXPECT_FALSE(Contains(name, "$")) << name;
            }
        }
        if ((asBefore || asAfter) && !HasFailure()) ++whole;
    }
    EXPECT_EQ(whole, calls);
    RecordProperty("crash_points", calls);
    RecordProperty("whole", whole);
}

void PrintTo(const CrashCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Edits, CrashSweep, testing::ValuesIn(kCases), ParamName());

}  // namespace
