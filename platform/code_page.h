// Code page 437, the one the libraries' names are stored in and the system font draws: each
// byte's character, and the conversions to and from the UTF-8 of today's files and desktops.
#pragma once

#include <string>

// The Unicode character a byte stands for; bytes below 0x80 are ASCII.
char32_t CodePage437Character(unsigned char byte);
// The byte that stands for a Unicode character; '?' for one the code page lacks.
char CodePage437Byte(char32_t character);

// Each byte as its character in UTF-8; bytes below 0x80 stay as they are.
std::string Utf8FromCodePage437(const std::string& bytes);
// Each character as its code-page byte; one the code page lacks, or a byte that is no
// valid UTF-8, becomes '?'.
std::string CodePage437FromUtf8(const std::string& text);
