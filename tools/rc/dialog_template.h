// A dialog as the script describes it, and its template bytes in the layout documented in
// platform/core/resource_table.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DialogControlDefinition {
    std::string className;  // "EDIT", "BUTTON" or "STATIC"
    std::string text;
    int16_t id;
    uint32_t style;
    int16_t x, y, cx, cy;  // dialog units
};

struct DialogDefinition {
    uint32_t style;
    int16_t x, y, cx, cy;  // dialog units
    std::string caption;
    std::vector<DialogControlDefinition> controls;
};

std::vector<uint8_t> EncodeDialogTemplate(const DialogDefinition& dialog);
