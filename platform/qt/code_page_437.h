// Text typed into the program's edit fields, in the code page its system font draws (437),
// so that a name shows under the picture as it was typed.
#pragma once

#include <QString>
#include <string>

// Characters the code page lacks become '?'.
std::string ToCodePage437(const QString& text);
QString FromCodePage437(const std::string& text);
