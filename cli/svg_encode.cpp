// SVG drawings traced by potrace: the outlines written as one path of relative moves in
// hundredths of a pixel, so that the file is small and its bytes the same on every run.
#include "cli/svg_encode.h"

#include <potracelib.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kBitsPerWord = static_cast<int>(sizeof(potrace_word) * 8);
// Coordinates are written in hundredths of a pixel: finer than any renderer shows.
constexpr double kHundredths = 100.0;

// potrace's bitmap of the picture: its words, leftmost pixel in the top bit, row 0 on top,
// so that the outlines come back in the SVG's own downward coordinates.
struct TraceBitmap {
    std::vector<potrace_word> words;
    potrace_bitmap_t bitmap{};
};

bool InkAt(const OneBitPicture& picture, uint32_t x, uint32_t y) {
    return (picture.rows[y * picture.rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

void FillBitmap(const OneBitPicture& picture, TraceBitmap& trace) {
    const int wordsPerRow = (static_cast<int>(picture.width) + kBitsPerWord - 1) / kBitsPerWord;
    trace.words.assign(static_cast<size_t>(wordsPerRow) * picture.height, 0);
    for (uint32_t y = 0; y < picture.height; ++y) {
        potrace_word* row = trace.words.data() + static_cast<size_t>(y) * wordsPerRow;
        for (uint32_t x = 0; x < picture.width; ++x) {
            if (!InkAt(picture, x, y)) continue;
            row[x / kBitsPerWord] |= potrace_word{1} << (kBitsPerWord - 1 - x % kBitsPerWord);
        }
    }
    trace.bitmap = {static_cast<int>(picture.width), static_cast<int>(picture.height),
                    wordsPerRow, trace.words.data()};
}

struct StateFree {
    void operator()(potrace_state_t* state) const { potrace_state_free(state); }
};
struct ParamFree {
    void operator()(potrace_param_t* param) const { potrace_param_free(param); }
};

// A point of the drawing in whole hundredths, rows stretched by the repeat.
struct Point {
    long x;
    long y;
};

// Writes the outlines' numbers relative to the point before, each from the rounded points,
// so that rounding never adds up along a path.
struct PathWriter {
    std::string& text;
    double yScale;
    Point at{0, 0};
    char command = 0;
    bool separate = false;     // a number went before since the last command letter
    bool pointBefore = false;  // and it had a decimal point

    Point Round(const potrace_dpoint_t& p) const {
        return {std::lround(p.x * kHundredths), std::lround(p.y * yScale * kHundredths)};
    }
    // Numbers go as short as SVG reads them: no leading zero, no space before a minus or
    // before a point that cannot belong to the number before.
    void Number(long value) {
        const unsigned long magnitude = static_cast<unsigned long>(std::labs(value));
        const bool whole = magnitude % 100 == 0;
        const bool startsWithPoint = magnitude < 100 && !whole;
        if (value >= 0 && separate && !(startsWithPoint && pointBefore)) text += ' ';
        if (value < 0) text += '-';
        if (!startsWithPoint) text += std::to_string(magnitude / 100);
        separate = true;
        pointBefore = !whole;
        if (whole) return;
        const unsigned long fraction = magnitude % 100;
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    // A command that repeats the one before goes without its letter, as SVG allows.
    void Command(char letter) {
        if (command == letter) return;
        text += letter;
        command = letter;
        separate = false;
    }
    void Relative(const Point& to) {
        Number(to.x - at.x);
        Number(to.y - at.y);
    }
    void MoveTo(const potrace_dpoint_t& p) {
        const Point to = Round(p);
        Command('M');
        Number(to.x);
        Number(to.y);
        at = to;
    }
    void LineTo(const potrace_dpoint_t& p) {
        const Point to = Round(p);
        Command('l');
        Relative(to);
        at = to;
    }
    void CurveTo(const potrace_dpoint_t (&c)[3]) {
        const Point end = Round(c[2]);
        Command('c');
        Relative(Round(c[0]));
        Relative(Round(c[1]));
        Relative(end);
        at = end;
    }
    void Close() {
        text += 'z';
        command = 'z';
        separate = false;
    }
};

void WriteCurve(const potrace_curve_t& curve, PathWriter& writer) {
    if (curve.n == 0) return;
    writer.MoveTo(curve.c[curve.n - 1][2]);
    for (int i = 0; i < curve.n; ++i) {
        if (curve.tag[i] == POTRACE_CORNER) {
            writer.LineTo(curve.c[i][1]);
            writer.LineTo(curve.c[i][2]);
        } else {
            writer.CurveTo(curve.c[i]);
        }
    }
    writer.Close();
}

// The title's text as XML holds it. XML has no way to hold a control character, even as a
// reference: each becomes '?', as a character the code page lacks does.
void AppendEscaped(std::string& text, const std::string& title) {
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&') {
            text += "&amp;";
        } else if (c == '<') {
            text += "&lt;";
        } else if (c == '>') {
            text += "&gt;";
        } else {
            text += byte < 0x20 || byte == 0x7F ? '?' : c;
        }
    }
}

std::string Heading(uint32_t width, uint32_t height, const std::string& title) {
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" +
                       h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n<title>";
    AppendEscaped(text, title);
    return text + "</title>\n";
}

}  // namespace

bool EncodeSvg(const OneBitPicture& picture, uint32_t rowRepeat, const std::string& title,
               std::vector<BYTE>& svg) {
    svg.clear();
    const std::unique_ptr<potrace_param_t, ParamFree> param(potrace_param_default());
    if (param == nullptr) return false;
    param->turdsize = kTraceSpeckArea;
    param->alphamax = kTraceCornerThreshold;
    param->opticurve = 1;
    param->opttolerance = kTraceCurveTolerance;
    TraceBitmap trace;
    FillBitmap(picture, trace);
    const std::unique_ptr<potrace_state_t, StateFree> state(
        potrace_trace(param.get(), &trace.bitmap));
    if (state == nullptr || state->status != POTRACE_STATUS_OK) return false;
    std::string path;
    PathWriter writer{path, static_cast<double>(rowRepeat)};
    for (const potrace_path_t* p = state->plist; p != nullptr; p = p->next) {
        WriteCurve(p->curve, writer);
    }
    std::string text = Heading(picture.width, picture.height * rowRepeat, title);
    // Holes run the other way round from their outlines; even-odd fills them as holes
    // whichever way potrace gives them.
    if (!path.empty()) text += "<path fill=\"#000\" fill-rule=\"evenodd\" d=\"" + path + "\"/>\n";
    text += "</svg>\n";
    svg.assign(text.begin(), text.end());
    return true;
}

std::string DrawingFileName(const std::string& imageFileName) {
    const size_t dot = imageFileName.rfind('.');
    return imageFileName.substr(0, dot) + ".svg";
}
