// ASCII letter case, for comparing names as DOS does: only the letters A to Z and a to z
// change; every other byte, the code page's own letters among them, stays as it is.
#pragma once

#include <string>

char UpperAscii(char c);
char LowerAscii(char c);

// The text with every ASCII letter made upper (or lower) case.
void UpperAsciiText(char* text);
std::string LowerAsciiText(std::string text);
