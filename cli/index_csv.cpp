// Writing and reading index.csv: fields quoted when they hold a comma, a quote or a line
// break, quotes doubled inside them, lines ended by CR LF (a bare LF is read too).
#include "cli/index_csv.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "core/ascii_case.h"
#include "core/path_rules.h"

namespace {

// Turns picture rows into CSV lines and reads such text back. Both writers build a row from the
// same five fields, quoting only the text ones. Each reader takes the heading first, looks up its
// columns by name, then reads records until the shared offset reaches the end of the text. Rows
// too short for the columns needed are skipped without a report, and file names are compared
// through IndexKey.
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // For example, a"b,c is written as "a""b,c".
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The fields of the line that starts at text[at]; at moves past its line break.
std::vector<std::string> ReadRecord(const std::string& text, size_t& at) {
    // Starting with one empty field keeps back() valid and makes a blank line read as a single
    // empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c != '"') {
                // Inside quotes, commas, CR and LF are all text, so one record may span several
                // lines.
                fields.back() += c;
            } else if (at + 1 < text.size() && text[at + 1] == '"') {
                fields.back() += '"';
                // Skips the second quote of the pair; the loop's own step skips the first.
                ++at;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n') {
            // The break bypasses the loop's step, so the line feed is passed here; otherwise the
            // next call would stop at it again and the callers' loops would never end.
            ++at;
            break;
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

// The match is exact, letter case included; the first of repeated headings wins, and -1 means
// there is none.
int ColumnOf(const std::vector<std::string>& heading, const char* name) {
    for (size_t i = 0; i < heading.size(); ++i) {
        if (heading[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string Fields(uint32_t index, const std::string& name, const std::string& file,
                   uint32_t width, uint32_t height) {
    return std::to_string(index) + "," + Field(name) + "," + Field(file) + "," +
           std::to_string(width) + "," + std::to_string(height);
}

// The non-empty fields of the named columns on every line after the heading, by IndexKey.
std::set<std::string> ColumnFiles(const std::string& text,
                                  std::initializer_list<const char*> names) {
    std::set<std::string> files;
    size_t at = 0;
    const std::vector<std::string> heading = ReadRecord(text, at);
    std::vector<int> columns;
    for (const char* name : names) {
        const int column = ColumnOf(heading, name);
        // A missing column is simply left out, so a heading without svg gives no drawings.
        if (column >= 0) columns.push_back(column);
    }
    while (at < text.size()) {
        const std::vector<std::string> fields = ReadRecord(text, at);
        for (const int column : columns) {
            const auto field = static_cast<size_t>(column);
            if (field < fields.size() && !fields[field].empty()) {
                files.insert(IndexKey(fields[field]));
            }
        }
    }
    return files;
}

// A column's number, 0 when it is not one.
uint32_t NumberField(const std::string& text) {
    uint32_t number = 0;
    for (const char c : text) {
        // The limit is 429496728, checked before the digit is added: 429496728 followed by 9 gives
        // 4294967289, which fits. Text from 4294967290 up gives 0, as does any non-digit.
        if (c < '0' || c > '9' || number > (UINT32_MAX - 9) / 10) return 0;
        number = number * 10 + static_cast<uint32_t>(c - '0');
    }
    return number;
}

}  // namespace

std::string IndexLine(uint32_t index, const std::string& name, const std::string& file,
                      uint32_t width, uint32_t height) {
    return Fields(index, name, file, width, height) + "\r\n";
}

std::string IndexLine(uint32_t index, const std::string& name, const std::string& file,
                      uint32_t width, uint32_t height, const std::string& drawing) {
    // An empty drawing still gets its comma, so the row keeps six fields.
    return Fields(index, name, file, width, height) + "," + Field(drawing) + "\r\n";
}

std::set<std::string> IndexListedFiles(const std::string& text) {
    return ColumnFiles(text, {"file", "svg"});
}

std::set<std::string> IndexDrawingFiles(const std::string& text) {
    return ColumnFiles(text, {"svg"});
}

std::string IndexKey(const std::string& file) {
    return LowerAsciiText(file);
}

std::map<std::string, std::string> IndexNamesByFile(const std::string& text) {
    std::map<std::string, std::string> names;
    size_t at = 0;
    const std::vector<std::string> heading = ReadRecord(text, at);
    const int name = ColumnOf(heading, "name");
    const int file = ColumnOf(heading, "file");
    if (name < 0 || file < 0) return names;
    while (at < text.size()) {
        const std::vector<std::string> fields = ReadRecord(text, at);
        // With name in column 1 and file in column 2, a row needs three fields.
        const size_t needed = static_cast<size_t>(std::max(name, file)) + 1;
        if (fields.size() < needed || fields[file].empty()) continue;
        // emplace keeps the first name when two rows list the same file in any ASCII letter case.
        names.emplace(IndexKey(fields[file]), fields[name]);
    }
    return names;
}

std::vector<IndexEntry> IndexEntries(const std::string& text) {
    std::vector<IndexEntry> entries;
    size_t at = 0;
    const std::vector<std::string> heading = ReadRecord(text, at);
    const int columns[] = {ColumnOf(heading, "index"), ColumnOf(heading, "name"),
                           ColumnOf(heading, "file"), ColumnOf(heading, "width"),
                           ColumnOf(heading, "height")};
    const int last = *std::max_element(std::begin(columns), std::end(columns));
    // A minimum of -1 means one of the five columns is missing, so no row can be read.
    if (*std::min_element(std::begin(columns), std::end(columns)) < 0) return entries;
    const int drawing = ColumnOf(heading, "svg");
    while (at < text.size()) {
        const std::vector<std::string> fields = ReadRecord(text, at);
        if (fields.size() <= static_cast<size_t>(last)) continue;
        IndexEntry entry{NumberField(fields[columns[0]]), fields[columns[1]], fields[columns[2]],
                         NumberField(fields[columns[3]]), NumberField(fields[columns[4]])};
        // The svg column is optional: without it, or in a row that ends before it, drawing stays
        // empty.
        if (drawing >= 0 && static_cast<size_t>(drawing) < fields.size()) {
            entry.drawing = fields[drawing];
        }
        entries.push_back(entry);
    }
    return entries;
}

std::string NameOfPictureFile(const std::string& file) {
    const std::string base = file.substr(0, PathBaseLength(file.c_str()));
    const size_t digits = base.find_first_not_of("0123456789");
    // The prefix goes only when digits, a hyphen and at least one more character are there:
    // 0012-CASTLE gives CASTLE, while 0012, 12- and -A stay whole.
    const bool numbered = digits != 0 && digits != std::string::npos && base[digits] == '-' &&
                          digits + 1 < base.size();
    return numbered ? base.substr(digits + 1) : base;
}
