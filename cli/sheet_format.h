// The file formats artwheel-sheet writes, told by the extension of the sheet's name.
#pragma once

#include <string>

enum class SheetFormat { Bmp, Png };

// The format a sheet's path names: .bmp or .png in any letter case. False for any other
// extension, or none.
bool SheetFormatOfName(const std::string& path, SheetFormat& format);

// "BMP" or "PNG", as the messages name the format.
const char* SheetFormatName(SheetFormat format);
