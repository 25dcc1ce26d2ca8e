// The resource script's grammar: statements that name files, accelerator tables and
// dialogs, each parsed by its own function into the resource it describes.
#include "tools/rc/script_parser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>

#include "platform/core/resource_table.h"
#include "platform/windows.h"
#include "tools/rc/accelerator_table.h"
#include "tools/rc/dialog_template.h"
#include "tools/rc/resource_files.h"
#include "tools/rc/script_symbols.h"

// The statements, one per resource; names are words and may contain '.':
//   NAME ICON|BITMAP|RCDATA|HELP "file"
//   NAME ACCELERATORS { key, command, option {, option} ... }
//   NAME DIALOG x, y, cx, cy STYLE value CAPTION "text" { control ... }
//   control:  CONTROL "text", id, EDIT|BUTTON|STATIC, style, x, y, cx, cy
// A value (key, command, option, style, coordinate) is a decimal number or a constant
// name, or several of them joined by '|'.

namespace {

// Parses a token list by recursive descent, one function per grammar rule, and collects the
// resources it describes. CompileScript wraps the tokens and its output references in a Cursor and
// runs ParseStatement until the End token. The word after a resource name selects the file,
// accelerator or dialog parser, and each of these hands its finished resource to AddResource,
// which refuses duplicates. The functions return false on the first failure, after Fail has set
// the message, and callers pass that straight up, so parsing never resumes after an error.
// Resources added before the failure stay in the script.
struct FileStatement {
    std::string_view keyword;
    uint16_t typeId;
    const char* typeName;
    ResourceFileKind kind;
};

// A row has either a numeric type with a null typeName, or id 0 with a name, as HELP does. A
// further type that just loads a file needs only a row here and its keyword in ParseStatement's
// error text.
constexpr std::array kFileStatements = {
    FileStatement{"ICON", RT_GROUP_ICON.id, nullptr, ResourceFileKind::Icon},
    FileStatement{"BITMAP", RT_BITMAP.id, nullptr, ResourceFileKind::Bitmap},
    FileStatement{"RCDATA", RT_RCDATA.id, nullptr, ResourceFileKind::Raw},
    FileStatement{"HELP", 0, kHelpResourceType, ResourceFileKind::Raw},
};

// ParseControlClass spells these names out again in its error message, so a new class must be
// added there too.
constexpr std::array<std::string_view, 3> kControlClasses = {"EDIT", "BUTTON", "STATIC"};

// Parsing state shared by reference, so the caller's tokens, folder, script and error must outlive
// it. The tokens must end with an End token, because neither Peek nor Take checks the index
// against the vector's size.
struct Cursor {
    const std::vector<Token>& tokens;
    const std::filesystem::path& folder;
    CompiledScript& script;
    std::string& error;
    size_t next = 0;

    const Token& Peek() const { return tokens[next]; }
    const Token& Take() {
        const Token& token = tokens[next];
        // End is never stepped over, so Peek stays in range however often a failing rule takes at
        // the end of the script.
        if (token.kind != TokenKind::End) ++next;
        return token;
    }
};

// Always returns false, so a parser can report and give up in a single return statement.
bool Fail(Cursor& cursor, int line, const std::string& message) {
    cursor.error = "line " + std::to_string(line) + ": " + message;
    return false;
}

// Consumes the token even when it is the wrong kind, which does no harm because a mismatch ends
// the whole parse.
bool Expect(Cursor& cursor, TokenKind kind, const char* what) {
    const Token& token = cursor.Take();
    if (token.kind == kind) return true;
    return Fail(cursor, token.line, std::string("expected ") + what + ", found " +
                                        DescribeToken(token));
}

bool ExpectKeyword(Cursor& cursor, const char* keyword) {
    const Token& token = cursor.Take();
    if (token.kind == TokenKind::Word && token.text == keyword) return true;
    return Fail(cursor, token.line, std::string("expected ") + keyword + ", found " +
                                        DescribeToken(token));
}

bool ParseString(Cursor& cursor, std::string& text) {
    // Peeked before Expect moves the cursor on; the reference stays good because it points into
    // the token vector, which parsing doesn't change.
    const Token& token = cursor.Peek();
    if (!Expect(cursor, TokenKind::String, "a quoted string")) return false;
    text = token.text;
    return true;
}

bool ParseTerm(Cursor& cursor, uint32_t& value) {
    const Token& token = cursor.Take();
    if (token.kind == TokenKind::Number) {
        value = token.number;
        return true;
    }
    if (token.kind == TokenKind::Word) {
        const std::optional<uint32_t> symbol = LookUpScriptSymbol(token.text);
        if (symbol) {
            value = *symbol;
            return true;
        }
        return Fail(cursor, token.line, "unknown constant '" + token.text + "'");
    }
    return Fail(cursor, token.line, "expected a number or constant, found " + DescribeToken(token));
}

// Joins terms with bitwise OR, not addition, so repeating a flag changes nothing: 1 | 4 | 4 gives
// 5. A trailing '|' fails, since a term must follow it.
bool ParseValue(Cursor& cursor, uint32_t& value) {
    if (!ParseTerm(cursor, value)) return false;
    while (cursor.Peek().kind == TokenKind::Bar) {
        cursor.Take();
        uint32_t term = 0;
        if (!ParseTerm(cursor, term)) return false;
        value |= term;
    }
    return true;
}

// The limit applies to the joined value, not to each term. On failure value may already be
// overwritten, which is why ParseWord and ParseShort pass a local and narrow it only after
// success.
bool ParseBounded(Cursor& cursor, uint32_t limit, const char* what, uint32_t& value) {
    // Noted before parsing, so that a value spread over several lines is reported at its first
    // token.
    const int line = cursor.Peek().line;
    if (!ParseValue(cursor, value)) return false;
    if (value <= limit) return true;
    return Fail(cursor, line, std::string(what) + " " + std::to_string(value) + " is above " +
                                  std::to_string(limit));
}

bool ParseWord(Cursor& cursor, uint16_t& value, const char* what) {
    uint32_t wide = 0;
    if (!ParseBounded(cursor, UINT16_MAX, what, wide)) return false;
    value = static_cast<uint16_t>(wide);
    return true;
}

// Accepts 0 to 32767, so the cast can't turn a large value negative: 32768 is refused rather than
// stored as -32768.
bool ParseShort(Cursor& cursor, int16_t& value, const char* what) {
    uint32_t wide = 0;
    if (!ParseBounded(cursor, INT16_MAX, what, wide)) return false;
    value = static_cast<int16_t>(wide);
    return true;
}

bool ParseCommaShort(Cursor& cursor, int16_t& value, const char* what) {
    return Expect(cursor, TokenKind::Comma, "','") && ParseShort(cursor, value, what);
}

// x, y, cx, cy in dialog units; the leading comma is the caller's.
bool ParseRectangle(Cursor& cursor, int16_t& x, int16_t& y, int16_t& cx, int16_t& cy) {
    return ParseShort(cursor, x, "x") && ParseCommaShort(cursor, y, "y") &&
           ParseCommaShort(cursor, cx, "width") && ParseCommaShort(cursor, cy, "height");
}

// Resource names are found without regard to ASCII case, so two names that differ only in
// case would hide one another.
bool SameName(const std::string& a, const std::string& b) {
    // Passing both ends makes names of different length unequal, so "Main" matches "MAIN" but not
    // "MAINS". The casts are needed because tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// A duplicate has the same type id, type name and name together, so an ICON and a BITMAP may share
// a name. The line is that of the statement's name, where the error is reported.
bool AddResource(Cursor& cursor, int line, CompiledResource resource) {
    for (const CompiledResource& other : cursor.script.resources) {
        if (other.typeId == resource.typeId && other.typeName == resource.typeName &&
            SameName(other.name, resource.name)) {
            return Fail(cursor, line, "resource '" + resource.name + "' defined twice");
        }
    }
    cursor.script.resources.push_back(std::move(resource));
    return true;
}

bool ParseFileStatement(Cursor& cursor, const std::string& name, int line,
                        const FileStatement& statement) {
    std::string file;
    if (!ParseString(cursor, file)) return false;
    const std::filesystem::path path = cursor.folder / file;
    // The null typeName of numbered types becomes an empty string here, since building a
    // std::string from a null pointer is undefined.
    CompiledResource resource{statement.typeId, statement.typeName ? statement.typeName : "",
                              name, {}};
    std::string fileError;
    if (!LoadResourceFile(path, statement.kind, resource.data, fileError)) {
        return Fail(cursor, line, fileError);
    }
    // Recorded only after the file has loaded; two statements naming the same file list it twice.
    cursor.script.inputs.push_back(path);
    return AddResource(cursor, line, std::move(resource));
}

bool ParseAcceleratorEntry(Cursor& cursor, AcceleratorEntry& entry) {
    const int line = cursor.Peek().line;
    uint32_t options = 0;
    if (!ParseWord(cursor, entry.key, "key") || !Expect(cursor, TokenKind::Comma, "','") ||
        !ParseWord(cursor, entry.command, "command") ||
        !Expect(cursor, TokenKind::Comma, "','") || !ParseValue(cursor, options)) {
        return false;
    }
    // Entries have no separator between them, so a comma here means another option and anything
    // else ends the entry. VIRTKEY, CONTROL with the usual values 1 and 8 gives 9, the same as
    // VIRTKEY | CONTROL.
    while (cursor.Peek().kind == TokenKind::Comma) {
        cursor.Take();
        uint32_t option = 0;
        if (!ParseValue(cursor, option)) return false;
        options |= option;
    }
    // Any bit outside the five flags is refused, so the narrowing to eight bits below loses
    // nothing.
    if (options & ~static_cast<uint32_t>(FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT)) {
        return Fail(cursor, line,
                    "accelerator options are VIRTKEY, NOINVERT, SHIFT, CONTROL and ALT");
    }
    entry.flags = static_cast<uint8_t>(options);
    return true;
}

bool ParseAccelerators(Cursor& cursor, const std::string& name, int line) {
    if (!Expect(cursor, TokenKind::OpenBrace, "'{'")) return false;
    std::vector<AcceleratorEntry> entries;
    // A missing '}' can't loop forever: at End the entry parser finds no key and fails.
    while (cursor.Peek().kind != TokenKind::CloseBrace) {
        AcceleratorEntry entry{};
        if (!ParseAcceleratorEntry(cursor, entry)) return false;
        entries.push_back(entry);
    }
    cursor.Take();
    if (entries.empty()) return Fail(cursor, line, "accelerator table '" + name + "' is empty");
    return AddResource(cursor, line,
                       {RT_ACCELERATOR.id, "", name, EncodeAcceleratorTable(entries)});
}

bool ParseControlClass(Cursor& cursor, std::string& className) {
    const Token& token = cursor.Take();
    for (std::string_view known : kControlClasses) {
        if (token.kind == TokenKind::Word && token.text == known) {
            className = token.text;
            return true;
        }
    }
    return Fail(cursor, token.line,
                "expected a control class EDIT, BUTTON or STATIC, found " + DescribeToken(token));
}

bool ParseControl(Cursor& cursor, DialogControlDefinition& control) {
    // The && chain reads the fields strictly in script order and stops at the first that fails.
    // CONTROL "OK", 1, BUTTON, 0, 10, 20, 50, 14 gives id 1, style 0 and a 50 by 14 control at 10,
    // 20.
    return ExpectKeyword(cursor, "CONTROL") && ParseString(cursor, control.text) &&
           ParseCommaShort(cursor, control.id, "control id") &&
           Expect(cursor, TokenKind::Comma, "','") &&
           ParseControlClass(cursor, control.className) &&
           Expect(cursor, TokenKind::Comma, "','") && ParseValue(cursor, control.style) &&
           Expect(cursor, TokenKind::Comma, "','") &&
           ParseRectangle(cursor, control.x, control.y, control.cx, control.cy);
}

bool ParseDialog(Cursor& cursor, const std::string& name, int line) {
    DialogDefinition dialog{};
    if (!ParseRectangle(cursor, dialog.x, dialog.y, dialog.cx, dialog.cy) ||
        !ExpectKeyword(cursor, "STYLE") || !ParseValue(cursor, dialog.style) ||
        !ExpectKeyword(cursor, "CAPTION") || !ParseString(cursor, dialog.caption) ||
        !Expect(cursor, TokenKind::OpenBrace, "'{'")) {
        return false;
    }
    // Unlike an accelerator table, a dialog may have an empty body.
    while (cursor.Peek().kind != TokenKind::CloseBrace) {
        DialogControlDefinition control{};
        if (!ParseControl(cursor, control)) return false;
        dialog.controls.push_back(control);
    }
    cursor.Take();
    return AddResource(cursor, line,
                       {RT_DIALOG.id, "", name, EncodeDialogTemplate(dialog)});
}

bool ParseStatement(Cursor& cursor) {
    const Token& nameToken = cursor.Peek();
    if (!Expect(cursor, TokenKind::Word, "a resource name")) return false;
    const Token& kind = cursor.Peek();
    if (!Expect(cursor, TokenKind::Word, "a resource type")) return false;
    // Keywords match by exact case, so "icon" is an unknown type, although resource names are
    // compared without regard to case.
    for (const FileStatement& statement : kFileStatements) {
        if (kind.text == statement.keyword) {
            return ParseFileStatement(cursor, nameToken.text, nameToken.line, statement);
        }
    }
    if (kind.text == "ACCELERATORS") {
        return ParseAccelerators(cursor, nameToken.text, nameToken.line);
    }
    if (kind.text == "DIALOG") return ParseDialog(cursor, nameToken.text, nameToken.line);
    return Fail(cursor, kind.line, "unknown resource type '" + kind.text +
                                       "' (ICON, BITMAP, RCDATA, HELP, ACCELERATORS, DIALOG)");
}

}  // namespace

bool CompileScript(const std::vector<Token>& tokens, const std::filesystem::path& folder,
                   CompiledScript& script, std::string& error) {
    Cursor cursor{tokens, folder, script, error};
    // Each successful statement consumes at least its name and type, so the loop always advances
    // towards End.
    while (cursor.Peek().kind != TokenKind::End) {
        if (!ParseStatement(cursor)) return false;
    }
    return true;
}
