// The editing commands as the user gives them, by key and by menu: each reaches its
// operation, which refuses in its own words while no library is loaded.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "common/commands.h"
#include "tests/support/app_session.h"
#include "tests/support/library_files.h"

namespace {

struct EditingCommand {
    const char* name;
    WPARAM key;
    WPARAM id;
    const char* refusal;  // how the command's refusal begins
};

const EditingCommand kEditingCommands[] = {
    {"change_text", VK_F8, kCommandChangeText, "Sorry... You cannot enter text until"},
    {"save_to_library", VK_F9, kCommandSaveToLibrary, "Sorry... before saving or exporting"},
    {"delete_current_clip", VK_DELETE, kCommandDeleteClip,
     "Sorry... Deleting a picture can only be done"},
};

class EditingCommandTest
    : public testing::TestWithParam<std::tuple<EditingCommand, bool>> {
protected:
    void SetUp() override { SimReset(); }
    void TearDown() override { SimReset(); }
};

TEST_P(EditingCommandTest, RefusesWithoutALibrary) {
    const auto& [command, byKey] = GetParam();
    if (byKey) {
        SimPressKey(command.key);
    } else {
        ThenChooseMenu(command.id);
    }
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);
    ASSERT_EQ(SimMessageBoxes().size(), 1u);
    EXPECT_TRUE(StartsWith(SimMessageBoxes()[0].text, command.refusal))
        << SimMessageBoxes()[0].text;
    EXPECT_EQ(SimMessageBoxes()[0].flags, MB_OK | MB_ICONHAND);
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndMenus, EditingCommandTest,
    testing::Combine(testing::ValuesIn(kEditingCommands), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<EditingCommand, bool>>& test) {
        return std::string(std::get<0>(test.param).name) +
               (std::get<1>(test.param) ? "_key" : "_menu");
    });

// One session: F9 saves the picture on show into a new library, F8 renames it, Del removes
// the renamed picture, and the library opened afterwards shows the rest.
TEST(EditingSession, SaveRenameAndDeleteWorkOnTheFiles) {
    SimReset();
    TempDirectory directory;
    const SmallLibraryPaths animals = WriteAnimalsLibrary(directory.path());
    SimAnswerOpenFile(animals.dataPath);
    SimPressKey(VK_F7);
    SimPressKey(VK_F2);
    SimAnswerOpenFile(directory.File("NEW.DAT"));
    SimPressKey(VK_F9);
    SimAnswerDialog({{SimDialogAction::Type, 5001, "HOUND"}, {SimDialogAction::Enter, 0, ""}});
    SimPressKey(VK_F8);
    Bytes renamed;
    SimThen([&] { renamed = ReadFileBytes(animals.namesPath); });
    SimPressKey(VK_DELETE);
    SimPressKey(VK_ESCAPE);
    ASSERT_EQ(RunProgram(), 0);

    EXPECT_EQ(ReadFileBytes(directory.File("NEW.DAT")), PatternedSmallPicture(2));
    EXPECT_EQ(ReadFileBytes(directory.File("NEW.NAM")), NameRecord("DOG", 0));
    EXPECT_EQ(renamed,
              Concatenated({NameRecord("CAT"), NameRecord("HOUND", 0), NameRecord("OWL")}));
    EXPECT_EQ(ReadFileBytes(animals.dataPath),
              Concatenated({PatternedSmallPicture(1), PatternedSmallPicture(3)}));
    EXPECT_EQ(ReadFileBytes(animals.namesPath),
              Concatenated({NameRecord("CAT"), NameRecord("OWL")}));
    ASSERT_EQ(SimMessageBoxes().size(), 3u);
    EXPECT_EQ(SimMessageBoxes()[0].text,
              "File " + directory.File("NEW.DAT") + " Successfully saved.");
    EXPECT_EQ(SimMessageBoxes()[2].text, "Picture Deleted");
}

}  // namespace
