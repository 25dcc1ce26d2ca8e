// Text of the edit fields to and from code page 437, a UTF-16 unit at a time, through the
// platform's one table of the code page.
#include "platform/qt/code_page_437.h"

#include "platform/code_page.h"

std::string ToCodePage437(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) bytes += CodePage437Byte(c.unicode());
    return bytes;
}

QString FromCodePage437(const std::string& text) {
    QString characters;
    characters.reserve(static_cast<qsizetype>(text.size()));
    for (const char byte : text) {
        // Every character of the code page lies in the basic plane: one UTF-16 unit.
        const char32_t character = CodePage437Character(static_cast<unsigned char>(byte));
        characters += QChar(static_cast<char16_t>(character));
    }
    return characters;
}
