// Telling a sheet's format from its name, as a user names the file they want: the extension
// alone decides, in any letter case.
#include "cli/sheet_format.h"

#include "core/path_rules.h"

bool SheetFormatOfName(const std::string& path, SheetFormat& format) {
    const char* extension = path.c_str() + PathBaseLength(path.c_str());
    if (SameTextIgnoringAsciiCase(extension, ".bmp")) {
        format = SheetFormat::Bmp;
        return true;
    }
    if (SameTextIgnoringAsciiCase(extension, ".png")) {
        format = SheetFormat::Png;
        return true;
    }
    return false;
}

const char* SheetFormatName(SheetFormat format) {
    return format == SheetFormat::Png ? "PNG" : "BMP";
}
