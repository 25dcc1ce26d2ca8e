// The path rules: where a file name's extension starts, case-blind comparison of ASCII
// letters only, and building a path that must fit its buffer.
#include "core/path_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
