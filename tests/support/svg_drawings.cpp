// librsvg renders the drawing into a cairo surface of the size it asks for, on white;
// libxml2 reads it with network access and entity expansion off.
#include "tests/support/svg_drawings.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstring>

namespace {

// Gives tests two independent views of an SVG string. RenderSvg has librsvg draw it into a cairo
// surface, and SurfaceToGrey reduces that to one grey byte a pixel. ReadSvgDocument has libxml2
// parse it, and ListElements walks the tree to collect the names and the title. The two routes
// share no state, and both release their library objects before returning, so the results hold
// copies.
constexpr int kBytesPerPixel = 4;

// The pixels of an ARGB surface as grey: black ink over white ground by its alpha.
void SurfaceToGrey(cairo_surface_t* surface, GreyImage& image) {
    // Cairo may still have drawing pending, so it must be flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // A surface row may be longer than width * 4 bytes, so rows are found by the stride, while the
    // grey image is packed without gaps.
    const int stride = cairo_image_surface_get_stride(surface);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const unsigned char* pixel = data + y * stride + x * kBytesPerPixel;
            // Premultiplied black: red, green and blue stay 0 and only alpha covers. A pixel
            // is a native 32-bit word, alpha in its top byte.
            uint32_t word;
            std::memcpy(&word, pixel, sizeof word);
            const auto alpha = static_cast<uint8_t>(word >> 24);
            // Ink coverage turns into darkness: alpha 255 gives 0, alpha 64 gives 191, and an
            // untouched pixel with alpha 0 gives 255.
            image.pixels[y * image.width + x] = static_cast<uint8_t>(255 - alpha);
        }
    }
}

std::string Text(const xmlChar* text) {
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// Visits a node before its children and then its siblings, which yields document order: an svg
// holding a title and a g with a path inside gives "svg title g path ".
void ListElements(xmlNode* node, SvgDocument& document) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = Text(node->name);
        document.elements += name + " ";
        if (name == "title") {
            // libxml2 allocates this string for the caller, so it is freed once Text has copied
            // it. With several titles the last one visited stays.
            xmlChar* content = xmlNodeGetContent(node);
            document.title = Text(content);
            xmlFree(content);
        }
        ListElements(node->children, document);
    }
}

}  // namespace

// On false the image may already have its new size while its pixels are still the old ones, so
// callers must not read it then.
bool RenderSvg(const std::string& svg, uint32_t scale, GreyImage& image) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(
        reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
    if (handle == nullptr) {
        // Clearing also sets the pointer back to null, which GLib requires before an error
        // variable is used for another call.
        g_clear_error(&error);
        return false;
    }
    gdouble width = 0;
    gdouble height = 0;
    // Fails when the size cannot be expressed in pixels, as with a width given in per cent.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        g_object_unref(handle);
        return false;
    }
    // Rounded before scaling, so the result is a whole multiple of scale: a width of 20.4 at scale
    // 3 gives 60, not 61.
    image.width = static_cast<uint32_t>(std::lround(width)) * scale;
    image.height = static_cast<uint32_t>(std::lround(height)) * scale;
    // A new ARGB surface starts fully transparent, which is what makes undrawn pixels come out
    // white.
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
    cairo_t* cairo = cairo_create(surface);
    // The viewport covers the whole surface, so librsvg enlarges the drawing to fill it.
    const RsvgRectangle viewport{0, 0, static_cast<double>(image.width),
                                 static_cast<double>(image.height)};
    const bool rendered = rsvg_handle_render_document(handle, cairo, &viewport, &error);
    g_clear_error(&error);
    cairo_destroy(cairo);
    if (rendered) SurfaceToGrey(surface, image);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return rendered;
}

SvgDocument ReadSvgDocument(const std::string& svg) {
    SvgDocument document;
    // The file name is just a label for the parser, which reads from memory; the flags also keep
    // it from printing errors for input that is meant to be malformed.
    xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "drawing.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) return document;
    document.wellFormed = true;
    xmlNode* root = xmlDocGetRootElement(doc);
    document.root = root == nullptr ? std::string() : Text(root->name);
    ListElements(root, document);
    // The names and the title were copied into strings, so they outlive the tree.
    xmlFreeDoc(doc);
    return document;
}
