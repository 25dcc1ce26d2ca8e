// Code page 437: every byte stands for one character and comes back from it, in UTF-8 too;
// characters the code page lacks and malformed UTF-8 become '?'.
#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"

namespace {

TEST(CodePageTest, EveryByteComesBackFromItsCharacterAndItsUtf8) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        const auto code = static_cast<unsigned char>(byte);
        EXPECT_EQ(static_cast<unsigned char>(CodePage437Byte(CodePage437Character(code))), code);
        all += static_cast<char>(code);
    }
    EXPECT_EQ(CodePage437FromUtf8(Utf8FromCodePage437(all)), all);
}

struct KnownCharacter {
    unsigned char byte;
    char32_t character;
    const char* utf8;
};

TEST(CodePageTest, TheUpperHalfHoldsLettersBoxesAndSigns) {
    const KnownCharacter known[] = {
        {'A', U'A', "A"},        {0x80, U'Ç', "\xC3\x87"},     {0x9E, U'₧', "\xE2\x82\xA7"},
        {0xC9, U'╔', "\xE2\x95\x94"}, {0xE1, U'ß', "\xC3\x9F"}, {0xFF, U'\u00A0', "\xC2\xA0"},
    };
    for (const KnownCharacter& c : known) {
        EXPECT_EQ(CodePage437Character(c.byte), c.character) << int{c.byte};
        EXPECT_EQ(Utf8FromCodePage437(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(CodePageTest, WhatTheCodePageLacksBecomesAQuestionMark) {
    EXPECT_EQ(CodePage437Byte(U'€'), '?');
    EXPECT_EQ(CodePage437FromUtf8("a\xE2\x82\xAC" "b"), "a?b");    // the euro sign
    EXPECT_EQ(CodePage437FromUtf8("\xF0\x9F\x98\x80"), "?");       // beyond the basic plane
    EXPECT_EQ(CodePage437FromUtf8("\xC3" "x\x80"), "?x?");         // cut short, a stray byte
}

}  // namespace
