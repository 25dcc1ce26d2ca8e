// The resource script's tokenizer. Words may contain '.' so that a resource can be named
// after a file ("ARTWHEEL.HLP"); strings hold no escapes and never span lines.
#include "tools/rc/script_lexer.h"

#include <cctype>

namespace {

// The cast matters where char is signed: a byte above 127 would be negative, which std::isalpha
// does not accept.
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// Digits and dots may continue a word but not begin one, so "A1.B" is a single word while ".B" is
// an error.
bool IsWordPart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// End doubles as the answer for "not punctuation"; no character of the script produces it
// otherwise.
TokenKind PunctuationKind(char c) {
    switch (c) {
        case ',': return TokenKind::Comma;
        case '|': return TokenKind::Bar;
        case '{': return TokenKind::OpenBrace;
        case '}': return TokenKind::CloseBrace;
        default: return TokenKind::End;
    }
}

std::string LineError(int line, const std::string& message) {
    return "line " + std::to_string(line) + ": " + message;
}

}  // namespace

// Each branch either moves i past what it consumed or returns false, so the loop ends. Tokens are
// appended without clearing the vector, and those found before an error stay in it.
bool TokenizeScript(const std::string& script, std::vector<Token>& tokens, std::string& error) {
    int line = 1;
    size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        // Tested before isspace, which also accepts a newline and would skip it uncounted.
        // Comments stop short of their newline so that it is counted here.
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (script.compare(i, 2, "//") == 0) {
            while (i < script.size() && script[i] != '\n') ++i;
        } else if (IsWordStart(c)) {
            const size_t start = i;
            while (i < script.size() && IsWordPart(script[i])) ++i;
            tokens.push_back({TokenKind::Word, script.substr(start, i - start), 0, line});
        } else if (IsDigit(c)) {
            const size_t start = i;
            uint64_t value = 0;
            while (i < script.size() && IsDigit(script[i])) {
                value = value * 10 + static_cast<uint64_t>(script[i] - '0');
                // Checked after each digit, so value is at most 4294967295 before the next
                // multiplication and cannot overflow 64 bits. 4294967295 passes; 4294967296 fails
                // on its last digit.
                if (value > UINT32_MAX) {
                    error = LineError(line, "number too large");
                    return false;
                }
                ++i;
            }
            // Catches a number that runs straight into a letter, '_' or '.'. For "0x10" the digit
            // loop stops at 'x' and the message quotes "0x", up to the offending character.
            if (i < script.size() && IsWordPart(script[i])) {
                error = LineError(line, "malformed number '" + script.substr(start, i + 1 - start) +
                                            "' (only decimal numbers are allowed)");
                return false;
            }
            tokens.push_back({TokenKind::Number, script.substr(start, i - start),
                              static_cast<uint32_t>(value), line});
        } else if (c == '"') {
            // Looks for whichever comes first, a quote or a newline; reaching the newline first
            // means the string is unclosed. The npos test must precede the indexing.
            const size_t close = script.find_first_of("\"\n", i + 1);
            if (close == std::string::npos || script[close] != '"') {
                error = LineError(line, "string not closed on its line");
                return false;
            }
            // Leaves out both quotes: for "EDIT" starting at 0, close is 5 and the length 5 - 0 -
            // 1 = 4. An empty string gives length 0.
            tokens.push_back({TokenKind::String, script.substr(i + 1, close - i - 1), 0, line});
            i = close + 1;
        } else if (PunctuationKind(c) != TokenKind::End) {
            tokens.push_back({PunctuationKind(c), std::string(1, c), 0, line});
            ++i;
        } else {
            error = LineError(line, std::string("unexpected character '") + c + "'");
            return false;
        }
    }
    // Carries the last line reached, so an error about a script that ends too early still has a
    // line to name.
    tokens.push_back({TokenKind::End, "", 0, line});
    return true;
}

std::string DescribeToken(const Token& token) {
    switch (token.kind) {
        case TokenKind::End: return "end of file";
        case TokenKind::String: return "string \"" + token.text + "\"";
        // Words, numbers and punctuation keep their text as written, so a number appears with its
        // own digits, leading zeros included.
        default: return "'" + token.text + "'";
    }
}
