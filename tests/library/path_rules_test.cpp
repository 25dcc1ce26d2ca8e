// The path rules: where a file name's extension starts, case-blind comparison of ASCII
// letters only, and building a path that must fit its buffer.
#include "core/path_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ascii_case.h"

namespace {

struct BaseCase {
    const char* path;
    const char* base;
};

const BaseCase kBaseCases[] = {
    {"C:\\ART\\ANIMALS.NAM", "C:\\ART\\ANIMALS"},
    {"C:\\ART\\ANIMALS", "C:\\ART\\ANIMALS"},
    {"C:\\ART.OLD\\CATS", "C:\\ART.OLD\\CATS"},       // a directory's '.' never counts
    {"C:\\ART.OLD\\CATS.DAT", "C:\\ART.OLD\\CATS"},
    {"/home/art.d/cats.pog", "/home/art.d/cats"},     // '/' separates too
    {"C:ART.D:CATS", "C:ART.D:CATS"},                 // and ':'
    {"archive.tar.DAT", "archive.tar"},                // the last '.' of the name
    {"ANIMALS.", "ANIMALS"},
    {".DAT", ".DAT"},                                  // the very first '.' is part of the name
    {"", ""},
};

TEST(PathBaseLength, CutsAtTheLastDotOfTheFileName) {
    for (const BaseCase& c : kBaseCases) {
        EXPECT_EQ(std::string(c.path, PathBaseLength(c.path)), c.base) << c.path;
    }
}

struct FolderCase {
    const char* path;
    const char* folder;
};

const FolderCase kFolderCases[] = {
    {"C:\\ART\\ANIMALS.DAT", "C:\\ART\\"},
    {"/home/art.d/cats.pog", "/home/art.d/"},
    {"C:CATS.DAT", "C:"},            // ':' separates too
    {"art/sub\\CATS", "art/sub\\"},  // the last of mixed separators
    {"art/", "art/"},                // a folder on its own has no file name
    {"CATS.DAT", ""},
    {"", ""},
};

TEST(PathFolder, SplitsAtTheLastSeparatorOfAnyKind) {
    for (const FolderCase& c : kFolderCases) {
        const std::string path = c.path;
        EXPECT_EQ(PathFolder(path), c.folder) << c.path;
        EXPECT_EQ(PathFolder(path) + PathFileName(path), path) << c.path;
        EXPECT_EQ(PathFolderLength(c.path), std::strlen(c.folder)) << c.path;
    }
}

struct CompareCase {
    const char* a;
    const char* b;
    bool same;
};

const CompareCase kCompareCases[] = {
    {".dat", ".DAT", true},  {".DaT", ".dAt", true}, {".DAT", ".DATA", false},
    {"", "", true},          {".DAT", ".NAM", false},
    {"[", "{", false},         // one bit apart, like a letter's case, but not letters
    {"@", "`", false},
    {"\xC9", "\xE9", false},   // accented letters are not folded
};

TEST(SameTextIgnoringAsciiCase, FoldsOnlyTheLettersAToZ) {
    for (const CompareCase& c : kCompareCases) {
        EXPECT_EQ(SameTextIgnoringAsciiCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameTextIgnoringAsciiCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

TEST(BuildPath, WritesBaseAndExtensionWhenTheyFit) {
    char out[8] = "xxxxxxx";
    ASSERT_TRUE(BuildPath(out, sizeof out, "ABC.TXT", 3, ".DAT"));  // 7 bytes and the zero
    EXPECT_STREQ(out, "ABC.DAT");
}

TEST(BuildPath, RefusesWithoutTouchingTheBufferWhenOneByteIsMissing) {
    char out[8] = "xxxxxxx";
    EXPECT_FALSE(BuildPath(out, sizeof out, "ABCD", 4, ".DAT"));
    EXPECT_STREQ(out, "xxxxxxx");
}

TEST(BuildPath, MayBuildOnItsOwnBase) {
    char out[16] = "LIB.NAM";
    ASSERT_TRUE(BuildPath(out, sizeof out, out, 3, ".DAT"));
    EXPECT_STREQ(out, "LIB.DAT");
}

TEST(LowerAsciiText, LowersOnlyTheLettersAToZ) {
    EXPECT_EQ(LowerAsciiText("Cats_[Z]@.DAT\xC9"), "cats_[z]@.dat\xC9");
    char upper[] = "cats{a}`.dat\xE9";
    UpperAsciiText(upper);
    EXPECT_STREQ(upper, "CATS{A}`.DAT\xE9");
}

}  // namespace
