// Splits a resource script into tokens: words, decimal numbers, quoted strings and the
// punctuation ',', '|', '{' and '}'; "//" starts a comment that runs to the end of the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TokenKind { Word, Number, String, Comma, Bar, OpenBrace, CloseBrace, End };

struct Token {
    TokenKind kind;
    std::string text;  // the word, the string without its quotes, or the punctuation
    uint32_t number;   // Number tokens only
    int line;
};

// Fills tokens (ending with one End token) or gives false with "line N: ..." in error.
bool TokenizeScript(const std::string& script, std::vector<Token>& tokens, std::string& error);

// How a token is named in error messages: the word itself, "end of file", ...
std::string DescribeToken(const Token& token);
