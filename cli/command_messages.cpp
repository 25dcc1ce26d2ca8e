// The messages of the command-line programs: one line for each problem or result, with the
// paths in them made safe to show, sent out at once or kept for a folder run's ordering.
#include "cli/command_messages.h"

#include <cstdint>
#include <cstdio>

namespace {

const char* gCommandName = "artwheel";
// Where Say appends messages while set; the string belongs to the caller of KeepMessagesIn and
// must outlive its use here.
std::string* gKept = nullptr;
bool gResultsQuiet = false;

// A kept message: its stream as one byte, its length as 4 bytes, then its text.
constexpr size_t kKeptHeaderSize = 5;

// The length of the UTF-8 sequence that starts at text[at], or 0 when it is not one.
size_t Utf8SequenceLength(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    uint32_t lowest = 0;
    // Lead bytes 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences start at
    // 0xC2; continuation bytes and leads above 0xF4 give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for length 2, 3 or 4. E2 82 AC
    // thus gives 0x2, then 0x82, then 0x20AC.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // lowest refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
    if (code < lowest || code > 0x10FFFF || surrogate) return 0;
    return length;
}

void AppendEscape(std::string& shown, unsigned char byte) {
    if (byte == '\n') {
        shown += "\\n";
    } else if (byte == '\t') {
        shown += "\\t";
    } else if (byte == '\r') {
        shown += "\\r";
    } else {
        static const char kHex[] = "0123456789abcdef";
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0x0F];
    }
}

bool NeedsEscape(const std::string& text, size_t at) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    return byte < 0x20 || byte == 0x7F || (byte >= 0x80 && Utf8SequenceLength(text, at) == 0);
}

void Say(bool toStandardError, const std::string& line) {
    if (gKept == nullptr) {
        std::fputs(line.c_str(), toStandardError ? stderr : stdout);
        return;
    }
    const auto length = static_cast<uint32_t>(line.size());
    // The length goes lowest byte first, as WriteKeptMessages reads it: 300 is stored as 2C 01 00
    // 00. Both sides must change together with kKeptHeaderSize.
    gKept->push_back(toStandardError ? '\2' : '\1');
    for (int shift = 0; shift < 32; shift += 8) gKept->push_back(static_cast<char>(length >> shift));
    *gKept += line;
}

}  // namespace

// The pointer is kept, not the text, so the name must stay valid for as long as problems are
// reported.
void SetCommandName(const char* name) { gCommandName = name; }
const char* CommandName() { return gCommandName; }

std::string ShownPath(const std::string& path) {
    std::string shown;
    for (size_t at = 0; at < path.size();) {
        const unsigned char byte = static_cast<unsigned char>(path[at]);
        if (NeedsEscape(path, at)) {
            AppendEscape(shown, byte);
            // Only one byte is passed, so what follows a broken lead is judged afresh: byte E2
            // followed by the letter A shows \xe2 and then A.
            ++at;
            continue;
        }
        // Not 0 here, since NeedsEscape has already caught the invalid sequences; a 0 would keep
        // the loop from moving on.
        const size_t length = byte >= 0x80 ? Utf8SequenceLength(path, at) : 1;
        shown.append(path, at, length);
        at += length;
    }
    return shown;
}

void ReportProblem(const std::string& file, const std::string& reason) {
    Say(true, std::string(gCommandName) + ": " + ShownPath(file) + ": " + reason + "\n");
}

void ReportResult(const std::string& line) {
    if (!gResultsQuiet) Say(false, line + "\n");
}

void SetResultsQuiet(bool quiet) { gResultsQuiet = quiet; }
bool ResultsQuiet() { return gResultsQuiet; }

void KeepMessagesIn(std::string* encoded) { gKept = encoded; }

void WriteKeptMessages(const std::string& encoded) {
    for (size_t at = 0; at + kKeptHeaderSize <= encoded.size();) {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
            // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and
            // set the higher bits of length.
            length |= static_cast<uint32_t>(static_cast<unsigned char>(encoded[at + 1 + i]))
                      << (8 * i);
        }
        const bool toStandardError = encoded[at] == '\2';
        std::fwrite(encoded.data() + at + kKeptHeaderSize, 1, length,
                    toStandardError ? stderr : stdout);
        at += kKeptHeaderSize + length;
    }
}
