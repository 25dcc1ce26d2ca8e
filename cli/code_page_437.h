// The libraries' names are in code page 437, the one the program's font draws; the files
// the command-line programs write and read name them in UTF-8.
#pragma once

#include <string>

// Each byte as its character in UTF-8; bytes below 0x80 stay as they are.
std::string Utf8FromCodePage437(const std::string& bytes);
// Each character as its code-page byte; one the code page lacks, or a byte that is no
// valid UTF-8, becomes '?'.
std::string CodePage437FromUtf8(const std::string& text);
