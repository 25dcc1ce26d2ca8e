// Folding ASCII letter case, the one way every name comparison of the program and of the
// command-line programs does it.
#include "core/ascii_case.h"

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void UpperAsciiText(char* text) {
    for (; *text != '\0'; ++text) *text = UpperAscii(*text);
}

std::string LowerAsciiText(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}
