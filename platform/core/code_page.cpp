// Code page 437 to and from Unicode and UTF-8: ASCII below 0x80, and the one table of the
// characters of the code page's upper half, for the desktop and the command-line programs.
#include "platform/code_page.h"

#include <cstdint>

namespace {

// Converts text one character at a time, with char32_t as the middle step in both directions.
// Towards UTF-8, a byte is looked up in the table and then encoded; from UTF-8, a character is
// decoded and then searched for in the same table. Nothing fails: what cannot be converted comes
// out as a question mark.
constexpr unsigned kUpperHalf = 0x80;

// Indexed by the byte less 0x80, so the order is fixed: byte 0x9C is entry 28, the pound sign.
constexpr char32_t kUpperHalfCharacters[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',  // 0x80
    U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',  // 0x90
    U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º',  // 0xA0
    U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖',  // 0xB0
    U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟',  // 0xC0
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫',  // 0xD0
    U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',  // 0xE0
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',  // 0xF0
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Three bytes are enough, as every character in the table is below 0x10000. The pound sign, 0xA3,
// becomes C2 A3.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character that starts at text[at], moving at past it; U+FFFD for a malformed one.
char32_t NextCharacter(const std::string& text, size_t& at) {
    // Needs at to be inside the text. The cast keeps bytes from 0x80 up from turning negative
    // where char is signed.
    const auto lead = static_cast<uint8_t>(text[at++]);
    if (lead < 0x80) return lead;
    const int following = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (following < 0) return U'\uFFFD';
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
    char32_t c = lead & (0x3F >> following);
    for (int i = 0; i < following; ++i) {
        // The byte that breaks a sequence is not consumed, so C3 followed by A yields a question
        // mark and then A.
        if (at >= text.size() || (static_cast<uint8_t>(text[at]) & 0xC0) != 0x80) {
            return U'\uFFFD';
        }
        c = (c << 6) | (static_cast<uint8_t>(text[at++]) & 0x3F);
    }
    return c;
}

}  // namespace

char32_t CodePage437Character(unsigned char byte) {
    return byte < kUpperHalf ? byte : kUpperHalfCharacters[byte - kUpperHalf];
}

char CodePage437Byte(char32_t character) {
    if (character < kUpperHalf) return static_cast<char>(character);
    for (unsigned i = 0; i < kUpperHalf; ++i) {
        if (kUpperHalfCharacters[i] == character) return static_cast<char>(kUpperHalf + i);
    }
    // U+FFFD is not in the table, so malformed input ends here too.
    return '?';
}

std::string Utf8FromCodePage437(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) AppendUtf8(CodePage437Character(static_cast<uint8_t>(byte)), text);
    return text;
}

std::string CodePage437FromUtf8(const std::string& text) {
    std::string bytes;
    // No increment is needed: NextCharacter moves at on by at least one byte.
    for (size_t at = 0; at < text.size();) bytes += CodePage437Byte(NextCharacter(text, at));
    return bytes;
}
