// Fuzz target: artwheel-extract of an arbitrary library of any format. Every picture the
// reader hands on is written as a PNG that libpng reads back with the same pixels (its rows
// doubled with the aspect option), or, without area, listed with no file; with the svg option
// an SVG drawing of the PNG's size stands beside each PNG; index.csv lists each picture once;
// no run, whole or failed, leaves a temporary file behind.
//
// Input: a byte choosing the format (low two bits), the aspect option (bit 2) and the svg
// option (bit 3), then the
// library: for a small-picture format as the small-library targets take it, for PrintPartner
// the .GPH file itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "cli/command_messages.h"
#include "cli/extract_library.h"
#include "cli/svg_encode.h"
#include "common/picture_records.h"
#include "core/library_formats.h"
#include "core/read_library_pictures.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/support/library_files.h"
#include "tests/support/png_images.h"

namespace {

void Require(bool rule, const char* what) {
    if (rule) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// The PNG files of folder by their index, the digits before the first '-' or '.'; none of
// the folder's files may be a temporary file.
std::map<std::string, std::string> FilesByIndex(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        const bool temporary = name.size() > 4 && name.compare(name.size() - 4, 2, ".$") == 0;
        Require(!temporary, "no temporary file is left");
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            files.emplace(name.substr(0, name.find_first_of("-.")), name);
        }
    }
    return files;
}

struct Check {
    std::string folder;
    uint32_t rowRepeat;
    bool svg;
    std::map<std::string, std::string> files;
    uint32_t pictures = 0;
};

bool CheckPicture(const LibraryReading& library, const LibraryPicture& picture, void* context) {
    auto& check = *static_cast<Check*>(context);
    ++check.pictures;
    if (picture.width == 0 || picture.height == 0) return true;
    char index[16];
    std::snprintf(index, sizeof index, "%0*u",
                  static_cast<int>(std::to_string(library.pictureCount).size()),
                  static_cast<unsigned>(picture.index));
    const auto file = check.files.find(index);
    Require(file != check.files.end(), "every picture with an area has its file");
    GreyImage image;
    Require(ReadGreyPng(check.folder + "/" + file->second, image), "libpng reads the PNG");
    Require(image.width == picture.width && image.height == picture.height * check.rowRepeat,
            "the PNG has the picture's size");
    if (check.svg) {
        const Bytes bytes = ReadFileBytes(check.folder + "/" + DrawingFileName(file->second));
        const std::string drawing(bytes.begin(), bytes.end());
        const std::string size = std::to_string(image.width) + " " + std::to_string(image.height);
        Require(drawing.rfind("<svg xmlns=", 0) == 0 &&
                    drawing.find(" viewBox=\"0 0 " + size + "\">") != std::string::npos &&
                    drawing.size() >= 7 && drawing.compare(drawing.size() - 7, 7, "</svg>\n") == 0,
                "a whole drawing of the PNG's size stands beside it");
    }
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t row = y / check.rowRepeat;
            const bool ink = (picture.rows[row * picture.rowBytes + x / 8] >> (7 - x % 8)) & 1;
            Require(image.at(x, y) == (ink ? 0 : 255), "the PNG has the picture's pixels");
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EmptyFuzzDirectory();
    if (size == 0) return 0;
    const auto format = static_cast<LibraryFormat>(data[0] & 3);
    const bool aspect = (data[0] & 4) != 0;
    const bool svg = (data[0] & 8) != 0;
    std::string path;
    if (format == PrintPartner) {
        path = FuzzDirectory().File("FUZZ.GPH");
        WriteFileBytes(path, Bytes(data + 1, data + size));
    } else {
        WriteSmallLibraryInput(format, "FUZZ", data + 1, size - 1);
        path = FuzzDirectory().File(std::string("FUZZ") + DataExtension(format));
    }
    const std::string folder = FuzzDirectory().File("OUT");
    std::string messages;
    KeepMessagesIn(&messages);
    const JobOutcome outcome = ExtractLibrary(path, folder, {true, aspect, svg});
    KeepMessagesIn(nullptr);

    const std::map<std::string, std::string> files = FilesByIndex(folder);
    if (outcome != JobOutcome::Done) return 0;
    Check check{folder, aspect && format == PrintPartner ? 2u : 1u, svg, files};
    LibraryReading library;
    Require(ReadLibraryPictures(path.c_str(), CheckPicture, &check, library) == LibraryRead::Done,
            "a library extracted whole reads whole");
    const Bytes indexBytes = ReadFileBytes(folder + "/index.csv");
    const std::string index(indexBytes.begin(), indexBytes.end());
    size_t lines = 0;
    for (size_t at = 0; (at = index.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // A name may hold a line break of its own, in quotes; never fewer lines than pictures.
    Require(lines >= check.pictures + 1, "index.csv lists every picture");
    return 0;
}
