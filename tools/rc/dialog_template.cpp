// Encodes dialog templates: a fixed header and caption, then each control's fixed fields,
// class name and text; every number little-endian, every text zero-terminated.
#include "tools/rc/dialog_template.h"

#include "platform/byte_layout.h"
#include "platform/core/resource_table.h"

namespace {

// Overwrites bytes in place and does not grow the vector, so offset + 2 must already lie within
// it; callers size the block first.
void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    WriteLe16(bytes.data() + offset, value);
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    WriteLe32(bytes.data() + offset, value);
}

// Grows the vector, so it must follow the fixed fields it belongs to. An empty text still adds its
// single zero byte.
void AppendText(std::vector<uint8_t>& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

void AppendControl(std::vector<uint8_t>& bytes, const DialogControlDefinition& control) {
    namespace layout = dialog_template;
    // Taken before the resize because the control's field offsets count from its own first byte.
    // Controls follow one another without padding, so this may be odd when the preceding texts
    // have an odd length.
    const size_t start = bytes.size();
    bytes.resize(start + layout::kControlClassOffset);
    Put32(bytes, start + layout::kControlStyleOffset, control.style);
    // The cast keeps the bit pattern, so a negative coordinate survives: -1 is stored as 0xFFFF.
    Put16(bytes, start + layout::kControlXOffset, static_cast<uint16_t>(control.x));
    Put16(bytes, start + layout::kControlYOffset, static_cast<uint16_t>(control.y));
    Put16(bytes, start + layout::kControlWidthOffset, static_cast<uint16_t>(control.cx));
    Put16(bytes, start + layout::kControlHeightOffset, static_cast<uint16_t>(control.cy));
    Put16(bytes, start + layout::kControlIdOffset, static_cast<uint16_t>(control.id));
    AppendText(bytes, control.className);
    AppendText(bytes, control.text);
}

}  // namespace

std::vector<uint8_t> EncodeDialogTemplate(const DialogDefinition& dialog) {
    namespace layout = dialog_template;
    // The caption's offset is also the size of the fixed header, so the text appended later lands
    // exactly there.
    std::vector<uint8_t> bytes(layout::kCaptionOffset);
    Put32(bytes, layout::kStyleOffset, dialog.style);
    Put16(bytes, layout::kXOffset, static_cast<uint16_t>(dialog.x));
    Put16(bytes, layout::kYOffset, static_cast<uint16_t>(dialog.y));
    Put16(bytes, layout::kWidthOffset, static_cast<uint16_t>(dialog.cx));
    Put16(bytes, layout::kHeightOffset, static_cast<uint16_t>(dialog.cy));
    // Must equal the number of controls appended below, since no end mark follows them.
    Put16(bytes, layout::kControlCountOffset, static_cast<uint16_t>(dialog.controls.size()));
    AppendText(bytes, dialog.caption);
    for (const DialogControlDefinition& control : dialog.controls) AppendControl(bytes, control);
    return bytes;
}
