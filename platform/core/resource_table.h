// The program's resources as the resource compiler (tools/rc) emits them, and the byte
// layout of the resource kinds that have no standard file format: dialog templates.
//
// Icons are whole .ico files, bitmaps are DIBs (a .bmp file without its 14-byte file
// header), accelerator tables are arrays of kAccelEntrySize-byte entries (windows.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct ResourceEntry {
    uint16_t typeId;       // RT_* number, or 0 when typeName is used
    const char* typeName;  // a named type such as "HELP", or null
    const char* name;
    const uint8_t* data;
    size_t size;
};

struct ResourceTable {
    const ResourceEntry* entries;
    size_t count;
};

// Defined by the generated resource source that every program and test links.
const ResourceTable& ProgramResourceTable();

// The named resource type of help documents: plain UTF-8 text, found by the help file's name.
inline constexpr const char* kHelpResourceType = "HELP";

// Dialog template, little-endian:
//   header: style u32, x i16, y i16, cx i16, cy i16, control count u16,
//           caption (zero-terminated)
//   each control: style u32, x i16, y i16, cx i16, cy i16, id i16,
//           class name (zero-terminated: "EDIT", "BUTTON", "STATIC"), text (zero-terminated)
// Positions and sizes are dialog units.
namespace dialog_template {
constexpr size_t kStyleOffset = 0;
constexpr size_t kXOffset = 4;
constexpr size_t kYOffset = 6;
constexpr size_t kWidthOffset = 8;
constexpr size_t kHeightOffset = 10;
constexpr size_t kControlCountOffset = 12;
constexpr size_t kCaptionOffset = 14;

constexpr size_t kControlStyleOffset = 0;
constexpr size_t kControlXOffset = 4;
constexpr size_t kControlYOffset = 6;
constexpr size_t kControlWidthOffset = 8;
constexpr size_t kControlHeightOffset = 10;
constexpr size_t kControlIdOffset = 12;
constexpr size_t kControlClassOffset = 14;
}  // namespace dialog_template

// Control styles the templates use.
constexpr uint32_t BS_PUSHBUTTON = 0x00;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x01;
constexpr uint32_t ES_LEFT = 0x00;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
constexpr uint32_t SS_ICON = 0x03;
