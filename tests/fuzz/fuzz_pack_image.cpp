// Fuzz target: artwheel-pack's reading of an arbitrary file as an image. A file that decodes
// is a PNG of 88 x 52 pixels and lands in a new library as one picture record and one name;
// any other is refused with a message naming it, and no library file is made. The same
// bytes read as an index.csv and as UTF-8 names never break either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "cli/command_messages.h"
#include "cli/index_csv.h"
#include "cli/pack_library.h"
#include "cli/png_decode.h"
#include "common/picture_records.h"
#include "tests/fuzz/fuzz_session.h"
#include "tests/support/library_files.h"

namespace {

void Require(bool rule, const char* what) {
    if (rule) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EmptyFuzzDirectory();
    const std::vector<BYTE> bytes(data, data + size);
    BYTE record[kSmallPictureSize];
    uint32_t width = 0;
    uint32_t height = 0;
    const PngDecode decoded = DecodeSmallPicturePng(bytes, record, width, height);
    Require(decoded != PngDecode::Decoded ||
                (width == kSmallPictureWidth && height == kSmallPictureHeight),
            "a decoded image is 88 x 52");

    const std::string image = FuzzDirectory().File("IMAGE.png");
    WriteFileBytes(image, Bytes(data, data + size));
    std::string messages;
    KeepMessagesIn(&messages);
    const bool packed = PackImages(FuzzDirectory().File("LIB"), {image});
    KeepMessagesIn(nullptr);
    Require(packed == (decoded == PngDecode::Decoded), "packed exactly when decoded");
    const Bytes library = ReadFileBytes(FuzzDirectory().File("LIB.DAT"));
    if (packed) {
        Require(library == Bytes(record, record + kSmallPictureSize), "the record is the image");
        Require(ReadFileBytes(FuzzDirectory().File("LIB.NAM")).size() == kNameRecordSize,
                "one name");
    } else {
        Require(library.empty() && !FileOnDisk(FuzzDirectory().File("LIB.DAT")),
                "no library made");
        Require(messages.find("IMAGE.png") != std::string::npos, "the refusal names the image");
    }

    const std::string text(data, data + size);
    for (const auto& [file, name] : IndexNamesByFile(text)) {
        Require(file == IndexKey(file), "keys are folded");
        Require(CodePage437FromUtf8(name).size() <= name.size(), "a byte a character at most");
    }
    Require(CodePage437FromUtf8(Utf8FromCodePage437(text)) == text, "the code page round trip");
    return 0;
}
