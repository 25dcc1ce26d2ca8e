// SVG drawings for the tests: rendered back by librsvg at any scale, and read as XML by
// libxml2, apart from the program's tracer.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/png_images.h"

// The drawing in svg rendered on white at scale times its own size, as grey pixels (0
// black); false when librsvg cannot read it. The image has the size of its width and
// height attributes times scale.
bool RenderSvg(const std::string& svg, uint32_t scale, GreyImage& image);

// What libxml2 finds in svg read as XML: whether it is well formed, its root element's
// name, the text of its title, and the names of every element in it, in order.
struct SvgDocument {
    bool wellFormed = false;
    std::string root;
    std::string title;
    std::string elements;  // each name followed by a space
};
SvgDocument ReadSvgDocument(const std::string& svg);
