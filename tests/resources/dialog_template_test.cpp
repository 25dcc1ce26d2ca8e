// The "TextEntryBox" dialog template, decoded field by field and compared with the dialog
// that Change Text needs: its frame, caption and four controls in tab order.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "platform/core/resource_table.h"
#include "platform/windows.h"
#include "tests/support/resource_bytes.h"

namespace {

// Decodes the dialog resource into plain structs and compares them with literal expected values.
// The test hands the raw bytes to Decode, which walks them through a TemplateReader with one
// running offset: fixed header, caption, then each control. Controls compare member by member
// through the defaulted equality.
struct Control {
    uint32_t style;
    int16_t x, y, cx, cy, id;
    std::string className;
    std::string text;
    bool operator==(const Control&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show a control in a
// failure message. The hex setting stays on the stream, so std::dec puts it back.
void PrintTo(const Control& c, std::ostream* out) {
    *out << c.className << " " << c.id << " \"" << c.text << "\" at " << c.x << "," << c.y << " "
         << c.cx << "x" << c.cy << " style 0x" << std::hex << c.style << std::dec;
}

struct Dialog {
    uint32_t style;
    int16_t x, y, cx, cy;
    std::string caption;
    std::vector<Control> controls;
};

// Reads the template with every field checked to lie inside it; a fault ends the test.
class TemplateReader {
public:
    explicit TemplateReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    // Testing offset first keeps the subtraction from wrapping. With 10 bytes, offset 8 and count
    // 3, the room left is 2 and the answer is false.
    bool Fits(size_t offset, size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // The number readers do no bounds check themselves; the caller must have passed Fits for the
    // bytes first.
    uint16_t U16(size_t offset) const { return ReadLe16(bytes_.data() + offset); }
    uint32_t U32(size_t offset) const { return ReadLe32(bytes_.data() + offset); }
    int16_t S16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }

    // The zero-terminated text at offset; offset moves past its terminator.
    bool Text(size_t& offset, std::string& text) const {
        // A terminator right at offset gives an empty text and moves offset by one. If none is
        // found, offset and text stay as they were.
        for (size_t end = offset; end < bytes_.size(); ++end) {
            if (bytes_[end] == 0) {
                text.assign(bytes_.begin() + offset, bytes_.begin() + end);
                offset = end + 1;
                return true;
            }
        }
        return false;
    }
    size_t size() const { return bytes_.size(); }

private:
    // Held by reference, so the vector must outlive the reader.
    const std::vector<uint8_t>& bytes_;
};

// Returns void because the ASSERT macros need it. A failed one leaves only this function, with
// dialog partly filled, so the caller has to check for fatal failures.
void Decode(const std::vector<uint8_t>& bytes, Dialog& dialog) {
    namespace layout = dialog_template;
    TemplateReader reader(bytes);
    // This one check stands for all the header reads below, which rely on their fields ending
    // before the caption.
    ASSERT_TRUE(reader.Fits(0, layout::kCaptionOffset));
    dialog.style = reader.U32(layout::kStyleOffset);
    dialog.x = reader.S16(layout::kXOffset);
    dialog.y = reader.S16(layout::kYOffset);
    dialog.cx = reader.S16(layout::kWidthOffset);
    dialog.cy = reader.S16(layout::kHeightOffset);
    const uint16_t count = reader.U16(layout::kControlCountOffset);
    size_t offset = layout::kCaptionOffset;
    ASSERT_TRUE(reader.Text(offset, dialog.caption));
    for (uint16_t i = 0; i < count; ++i) {
        ASSERT_TRUE(reader.Fits(offset, layout::kControlClassOffset)) << "control " << i;
        Control control{reader.U32(offset + layout::kControlStyleOffset),
                        reader.S16(offset + layout::kControlXOffset),
                        reader.S16(offset + layout::kControlYOffset),
                        reader.S16(offset + layout::kControlWidthOffset),
                        reader.S16(offset + layout::kControlHeightOffset),
                        reader.S16(offset + layout::kControlIdOffset),
                        {},
                        {}};
        // From the class name on, lengths vary: each Text call moves offset past its string, so
        // after the second it stands at the next control.
        offset += layout::kControlClassOffset;
        ASSERT_TRUE(reader.Text(offset, control.className)) << "control " << i;
        ASSERT_TRUE(reader.Text(offset, control.text)) << "control " << i;
        dialog.controls.push_back(control);
    }
    EXPECT_EQ(offset, reader.size()) << "bytes after the last control";
}

TEST(TextEntryBoxTemplate, DecodesToTheTextEntryDialog) {
    std::optional<std::vector<uint8_t>> bytes = ReadProgramResource("TextEntryBox", RT_DIALOG);
    ASSERT_TRUE(bytes.has_value());
    Dialog dialog{};
    ASSERT_NO_FATAL_FAILURE(Decode(*bytes, dialog));

    EXPECT_EQ(dialog.style, WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    EXPECT_EQ(dialog.x, 30);
    EXPECT_EQ(dialog.y, 24);
    EXPECT_EQ(dialog.cx, 141);
    EXPECT_EQ(dialog.cy, 40);
    EXPECT_EQ(dialog.caption, "Ye Olde ArtWheele Text Entry Dialog");

    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    const Control expected[] = {
        {kChild | WS_BORDER | WS_TABSTOP | ES_LEFT, 27, 6, 108, 12, 5001, "EDIT", ""},
        {kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 42, 23, 31, 12, 1, "BUTTON", "OK"},
        {kChild | WS_TABSTOP | BS_PUSHBUTTON, 88, 23, 31, 12, 5000, "BUTTON", "Cancel"},
        {kChild | SS_ICON, 6, 4, 16, 16, 102, "STATIC", "MyIcon"},
    };
    // Fatal, since the loop and the last check index controls by the expected count.
    ASSERT_EQ(dialog.controls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dialog.controls[i], expected[i]) << "control " << i;
    }
    // Without this style an edit control takes only as much text as fits its width.
    EXPECT_EQ(dialog.controls[0].style & ES_AUTOHSCROLL, 0u);
}

}  // namespace
