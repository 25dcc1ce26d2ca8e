// The bilingual-library guard: the marker names anywhere in the path and in any case, the
// companion files beside the library in their order, and what does not count as one.
#include "core/is_bilingual_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/program.h"
#include "platform/sim/sim.h"
#include "tests/support/param_name.h"
#include "tests/support/temp_directory.h"

namespace {

struct GuardCase {
    const char* name;
    std::vector<std::string> directories;  // made in the test's directory first
    std::vector<std::string> files;        // then these, each empty
    const char* path;                      // asked about, relative to the test's directory
    int16_t expected;
};

const GuardCase kGuardCases[] = {
    {"plain_library", {}, {"ANIMALS.DAT", "ANIMALS.NAM", "ANIMALS.TXT"}, "ANIMALS.DAT", 0},
    {"marker_in_lower_case", {}, {}, "art/piclist.dat", 1},
    {"marker_inside_a_name", {}, {}, "ART/MYPICLIST.DAT", 1},
    {"marker_in_a_directory", {}, {}, "PICLIST.OLD/ANIMALS.DAT", 1},
    {"chinese_marker", {}, {}, "Chinese.Nam", 1},
    {"marker_needs_its_full_stop", {}, {}, "PICLIST1.DAT", 0},
    {"piclist1_with_a_companion", {}, {"PICLIST1.NOM"}, "PICLIST1.DAT", 1},
    {"bin_companion", {}, {"ANIMALS.BIN"}, "ANIMALS.DAT", 1},
    {"arf_companion", {}, {"ANIMALS.ARF"}, "ANIMALS.DAT", 1},
    {"nom_companion", {}, {"ANIMALS.NOM"}, "ANIMALS.DAT", 1},
    {"txf_companion", {}, {"ANIMALS.TXF"}, "ANIMALS.DAT", 1},
    {"txe_companion", {}, {"ANIMALS.TXE"}, "ANIMALS.DAT", 1},
    {"companion_in_lower_case", {}, {"animals.txe"}, "Animals.dat", 1},
    {"companion_of_a_names_file", {}, {"ANIMALS.ARF"}, "ANIMALS.NAM", 1},
    {"no_dot_in_the_file_name", {}, {"ANIMALS.BIN"}, "ANIMALS", 1},
    {"dot_in_a_directory_name", {"MY.ART"}, {"MY.ART/ANIMALS.TXF"}, "MY.ART/ANIMALS.DAT", 1},
    {"directory_dot_never_cuts", {"MY.ART"}, {"MY.BIN"}, "MY.ART/ANIMALS.DAT", 0},
    {"companion_directory_does_not_count", {"ANIMALS.BIN"}, {}, "ANIMALS.DAT", 0},
    {"hidden_companion_does_not_count", {}, {".BIN"}, ".DAT", 0},
};

class GuardTest : public testing::TestWithParam<GuardCase> {
protected:
    void SetUp() override { SimReset(); }
    TempDirectory directory_;
};

TEST_P(GuardTest, Answers) {
    const GuardCase& c = GetParam();
    for (const std::string& name : c.directories) directory_.MakeDirectory(name);
    for (const std::string& name : c.files) directory_.Write(name, "");
    EXPECT_EQ(IsBilingualLibrary(directory_.File(c.path).c_str()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, GuardTest, testing::ValuesIn(kGuardCases), ParamName());

TEST(GuardWithoutFiles, AnEmptyPathIsNotGuarded) {
    gSharedText[0] = 'x';
    EXPECT_EQ(IsBilingualLibrary(""), 0);
    EXPECT_EQ(gSharedText[0], 'x');  // nothing was copied, nothing looked up
}

// The guard works on a copy of its own: the shared text, where a command may hold the
// message it is building, is the same after a look that found a companion and one that
// found none.
TEST(GuardWithoutFiles, LeavesTheSharedTextAlone) {
    TempDirectory directory;
    directory.Write("ANIMALS.ARF", "");
    std::snprintf(gSharedText, kSharedTextSize, "a message being built");
    ASSERT_EQ(IsBilingualLibrary(directory.File("animals.dat").c_str()), 1);
    ASSERT_EQ(IsBilingualLibrary(directory.File("other.dat").c_str()), 0);
    EXPECT_STREQ(gSharedText, "a message being built");
}

}  // namespace
