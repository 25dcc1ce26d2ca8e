// Writes the seed corpus of every fuzz target with the tests' library helpers: well-formed
// libraries of each format, their edge cases, fault schedules and paths.
//
// Usage: fuzz_seeds DIRECTORY   (makes DIRECTORY/<area>/<seed> for each target)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>

#include "common/library_state.h"
#include "common/picture_records.h"
#include "tests/support/library_files.h"

namespace {

// The name becomes a file name in the target's directory, so it must be unique within one list or
// a later seed takes the place of an earlier one. The bytes are the target's whole input.
struct Seed {
    std::string name;
    Bytes bytes;
};

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The small-library input: the names file's length, the names file, the data file.
Bytes SmallInput(LibraryFormat format, const std::vector<Bytes>& pictures,
                 const std::vector<std::string>& names) {
    // The length has to fit in one byte. Names take 16 bytes each, so 15 names (240 bytes) still
    // fit, while 16 would make 256 and be stored as 0.
    const Bytes namesFile = NamesFileBytes(names);
    return Concatenated({Bytes{static_cast<uint8_t>(namesFile.size())}, namesFile,
                         DataFileBytes(format, pictures)});
}

std::vector<Seed> SmallSeeds(LibraryFormat format) {
    const std::vector<Bytes> three = ThreePatternedPictures();
    Bytes cut = SmallInput(format, three, {"CAT", "DOG", "OWL"});
    // The 300 bytes come off the end, where the picture data lies, so the length byte and the
    // names stay whole.
    cut.resize(cut.size() - 300);
    Bytes partialName = SmallInput(format, {three[0]}, {"ONE"});
    // Only the split moves, not the bytes: the names file becomes one whole 16-byte record and a
    // 4-byte piece, and the data file starts 4 bytes late.
    partialName[0] = 20;  // the names file runs 4 bytes into the data
    // The padded_names seed is joined by hand from single records instead of going through
    // SmallInput, so its length byte is written out: two records of 16 bytes make 32.
    return {
        {"three", SmallInput(format, three, {"CAT", "DOG", "OWL"})},
        {"one", SmallInput(format, {three[1]}, {"ONLY"})},
        {"nameless", SmallInput(format, three, {})},
        {"more_names_than_pictures", SmallInput(format, {three[0]}, {"A", "B", "C", "D"})},
        {"cut_short", cut},
        {"partial_name", partialName},
        {"padded_names",
         Concatenated({Bytes{32}, NameRecord("A B", 0xE9), NameRecord("SIXTEEN LETTERS!"),
                       DataFileBytes(format, {three[2], three[0]})})},
    };
}

std::vector<Seed> PartnerSeeds() {
    const std::vector<PartnerPicture> three = {MakePartnerPicture("ONE", 3, 2, 1),
                                               MakePartnerPicture("TWO", 1, 5, 2),
                                               MakePartnerPicture("THREE", 4, 4, 3)};
    PartnerPicture compressed = MakePartnerPicture("PACKED", 2, 2, 4);
    // Only the type is changed; the picture's bytes stay as MakePartnerPicture built them.
    compressed.type = 2;
    PartnerPicture longName = MakePartnerPicture("ABCDEFGHIJKLMNOPQRST", 2, 3, 5);
    // The stated length is set apart from the name itself, which has 20 letters, so the two
    // disagree.
    longName.nameLength = 200;
    // The bad_signature seed differs from the usual signature only in its last letter, and
    // no_end_of_preamble has no 0x1A byte at all.
    return {
        {"three", PartnerFileBytes(three)},
        {"upper_case", PartnerFileBytes(three, Text("PRINTPARTNER\x1A"))},
        {"short_trailer", PartnerFileBytes(three, DefaultPartnerPreamble(), Bytes(23, 1))},
        {"trailing_picture",
         PartnerFileBytes(three, DefaultPartnerPreamble(),
                          PartnerHeaderBytes(MakePartnerPicture("TAIL", 0, 0, 0)))},
        {"no_pictures", PartnerFileBytes({})},
        {"compressed", PartnerFileBytes({three[0], compressed})},
        {"long_name", PartnerFileBytes({longName})},
        {"wide", PartnerFileBytes({MakePartnerPicture("WIDE", 6, 100, 6)})},
        {"tall", PartnerFileBytes({MakePartnerPicture("TALL", 200, 2, 7)})},
        {"bad_signature", PartnerFileBytes(three, Text("PrintPartnes\x1A"))},
        {"no_end_of_preamble", Text("PrintPartner and nothing else")},
    };
}

// format, the number of faults less one, then (call kind, which one less one, fail or cut).
std::vector<Seed> FaultSeeds() {
    std::vector<Seed> seeds;
    // Each format gets 25 seeds: four call kinds, three positions and two outcomes make 24, and
    // the pair of read faults is one more. The positions 0, 1 and 3 stand for the first, second
    // and fourth call.
    for (uint8_t format = OldPrintShop; format <= PrintPartner; ++format) {
        const std::string f = std::to_string(format);
        for (uint8_t kind = 0; kind < 4; ++kind) {
            for (uint8_t nth : {0, 1, 3}) {
                for (uint8_t cut : {0, 1}) {
                    seeds.push_back({f + "_" + std::to_string(kind) + "_" + std::to_string(nth) +
                                         "_" + std::to_string(cut),
                                     Bytes{format, 0, kind, nth, cut}});
                }
            }
        }
        // The count byte 1 means two faults. The first, 1 1 1, cuts short the second call of kind
        // 1; the other, 1 4 0, makes the fifth call of that kind fail.
        seeds.push_back({f + "_two_reads", Bytes{format, 1, 1, 1, 1, 1, 4, 0}});
    }
    // Position 40 asks for the 41st call of kind 1, far later than the positions used in the loop
    // above.
    seeds.push_back({"partner_wrap", Bytes{PrintPartner, 0, 1, 40, 0}});
    return seeds;
}

// The command (with the target's presence and the source's container), the picture, the
// faults, the typed name, then the library as the container targets take it.
std::vector<Seed> EditingSeeds() {
    // The header bytes are the command, the picture, the crash point, the number of faults, three
    // bytes for each fault, and the length of the typed name. Unlike in FaultSeeds, the number of
    // faults is stored as it is, so 0 means none.
    std::vector<Seed> seeds;
    const Bytes animals = SmallInput(OldPrintShop, ThreePatternedPictures(), {"CAT", "DOG", "OWL"});
    const Bytes one = SmallInput(OldPrintShop, {PatternedSmallPicture(4)}, {"ONLY"});
    // This text has eight characters, and the 8 written before it in each seed is its length.
    // Changing one without the other would shift where the library begins.
    const Bytes name = Text("NEW NAME");
    // Each command gives 16 seeds: five for each of three pictures, and one on the single-picture
    // library. File names use the decimal value, so command 0x18 with picture 0 and crash point 9
    // becomes 24_0_killed_9.
    for (uint8_t command : {0, 0x08, 0x18, 1, 0x21, 2}) {
        for (uint8_t picture : {0, 1, 2}) {
            const std::string base = std::to_string(command) + "_" + std::to_string(picture);
            seeds.push_back(
                {base, Concatenated({Bytes{command, picture, 0, 0, 8}, name, animals})});
            // A write that fails, then a read cut short.
            seeds.push_back(
                {base + "_faults", Concatenated({Bytes{command, picture, 0, 2, 2, 0, 0, 1, 0, 1},
                                                 Bytes{8}, name, animals})});
            // Killed early, in the middle and late in the command.
            for (uint8_t crash : {2, 9, 17}) {
                seeds.push_back({base + "_killed_" + std::to_string(crash),
                                 Concatenated({Bytes{command, picture, crash, 0, 8}, name,
                                               animals})});
            }
        }
        // Picture 0 is the only picture here, so the command works on a library with nothing
        // before or after its target.
        seeds.push_back({std::to_string(command) + "_one",
                         Concatenated({Bytes{command, 0, 0, 0, 8}, name, one})});
    }
    return seeds;
}

// The container (and whether the sheet's file exists), the faults, then the library.
std::vector<Seed> ExportSeeds() {
    std::vector<Seed> seeds;
    std::vector<Bytes> nine;
    std::vector<std::string> names;
    // Nine names take 144 bytes, which still fits the one-byte length that SmallInput writes.
    for (uint8_t i = 0; i < 9; ++i) {
        nine.push_back(PatternedSmallPicture(i));
        names.push_back("PICTURE " + std::to_string(i));
    }
    for (uint8_t format = OldPrintShop; format <= OldPrintMaster; ++format) {
        const auto container = static_cast<LibraryFormat>(format);
        const Bytes three = SmallInput(container, ThreePatternedPictures(), {"CAT", "DOG", "OWL"});
        const std::string f = std::to_string(format);
        seeds.push_back({f + "_three", Concatenated({Bytes{format, 0}, three})});
        // The 0x08 bit beside the container says that the sheet's file is already there before the
        // export.
        seeds.push_back({f + "_over", Concatenated({Bytes{static_cast<uint8_t>(format | 0x08), 0},
                                                    three})});
        seeds.push_back({f + "_nine", Concatenated({Bytes{format, 0},
                                                    SmallInput(container, nine, names)})});
        // One fault: kind 2 is the write entry of kEveryFileOp, and position 3 picks the fourth
        // write. Reordering that list would change what this seed and the next one do.
        seeds.push_back({f + "_write_fails", Concatenated({Bytes{format, 1, 2, 3, 0}, three})});
        // Entry 10 of kEveryFileOp is the replace call, and position 0 is the first one.
        seeds.push_back({f + "_replace_fails", Concatenated({Bytes{format, 1, 10, 0, 0}, three})});
    }
    return seeds;
}

std::vector<Seed> PathSeeds() {
    std::vector<Seed> seeds;
    // The list mixes letter case, separators and dots. In ART.OLD/CATS the last dot stands before
    // the separator, so the name has no extension and .DAT is added. In ANIMALS.DAT. the extension
    // is a lone dot that matches no format, so the data path becomes ANIMALS.DAT.DAT.
    for (const char* path :
         {"ANIMALS.DAT", "animals.nam", "ANIMALS.pog", "Animals.PNM", "ANIMALS.SHP", "animals.sdr",
          "ANIMALS.GPH", "ANIMALS", "ANIMALS.TXT", "ART.OLD/CATS", "ART.OLD\\CATS.NAM",
          "art.old:cats.dat", "NOTES.TXT", "LONELY.DAT", "FOLDER.NAM", "./ANIMALS.DAT", ".DAT",
          "ANIMALS.DAT.", "MISSING.GPH"}) {
        // Each seed is named by its place in the list, so a path added in the middle renames all
        // those after it.
        seeds.push_back({std::to_string(seeds.size()), Text(path)});
    }
    // This is 994 typed characters. The target puts its directory and a slash in front, so the
    // full length depends on where that directory lies.
    seeds.push_back({"long", Text(std::string(990, 'x') + ".NAM")});
    return seeds;
}

// The input of fuzz_extract: a byte for the format and the aspect and svg options, then the
// library.
std::vector<Seed> ExtractSeeds() {
    const std::vector<Bytes> three = ThreePatternedPictures();
    // FLAT has a zero dimension and stands between two ordinary pictures, so the picture after it
    // must still be found.
    const std::vector<PartnerPicture> pictures = {MakePartnerPicture("ONE", 3, 2, 1),
                                                  MakePartnerPicture("FLAT", 0, 4, 2),
                                                  MakePartnerPicture("THREE", 4, 4, 3)};
    const Bytes partner = PartnerFileBytes(pictures);
    // The names hold what an output format may have to escape or replace: commas, quotes, a slash,
    // markup characters, a repeated name and empty ones. The aspect option is the bit 4 and svg
    // the bit 8, both joined to the format in the first byte.
    return {
        {"old_printshop", Concatenated({Bytes{OldPrintShop},
                                        SmallInput(OldPrintShop, three, {"A,B", "\"Q\"", "C/D"})})},
        {"new_printshop", Concatenated({Bytes{NewPrintShop},
                                        SmallInput(NewPrintShop, three, {"CAT", "CAT", ""})})},
        {"old_printmaster",
         Concatenated({Bytes{OldPrintMaster}, SmallInput(OldPrintMaster, {three[0]}, {"ONE"})})},
        {"printpartner", Concatenated({Bytes{PrintPartner}, partner})},
        {"printpartner_aspect", Concatenated({Bytes{PrintPartner | 4}, partner})},
        {"old_printshop_svg", Concatenated({Bytes{OldPrintShop | 8},
                                            SmallInput(OldPrintShop, three, {"A&B", "<Q>", ""})})},
        {"printpartner_aspect_svg", Concatenated({Bytes{PrintPartner | 4 | 8}, partner})},
    };
}

// A PNG file of pixels in libpng's simplified format; empty when it cannot be made.
Bytes PngFile(uint32_t width, uint32_t height, uint32_t format, const Bytes& pixels) {
    png_image image{};
    // libpng checks the version field before it uses the rest, and the zeroed structure leaves its
    // internal pointer null, as the simplified calls require.
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only works out the size of the file. The row stride of 0 means
    // rows lie packed one after another, so pixels must hold width times height times the channels
    // of the format.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0) {
        return {};
    }
    Bytes file(size);
    // The same arguments again, now with a buffer of exactly the size the first call reported.
    png_image_write_to_memory(&image, file.data(), &size, 0, pixels.data(), 0, nullptr);
    return file;
}

std::vector<Seed> PackImageSeeds() {
    const uint32_t w = kSmallPictureWidth;
    const uint32_t h = kSmallPictureHeight;
    const Bytes grey = PatternBytes(w * h, 3);
    const Bytes rgba = PatternBytes(w * h * 4, 5);
    const Bytes picture = PngFile(w, h, PNG_FORMAT_GRAY, grey);
    // The wrong_size seed is one column narrower and reuses the grey bytes, which are more than it
    // needs. The index seed is no PNG but a CSV table, whose quoted name reads A,"B once the
    // doubled quote is undone.
    return {
        {"grey", picture},
        {"rgba", PngFile(w, h, PNG_FORMAT_RGBA, rgba)},
        {"wrong_size", PngFile(w - 1, h, PNG_FORMAT_GRAY, grey)},
        {"cut_short", Truncated(picture, picture.size() / 2)},
        {"index", Text("index,name,file,width,height\r\n0,\"A,\"\"B\",a.png,88,52\r\n")},
    };
}

void WriteSeeds(const std::filesystem::path& directory, const std::vector<Seed>& seeds) {
    // Missing parent directories are made too, and an existing directory is kept. Nothing is
    // removed, so a seed whose name is no longer produced stays from an earlier run.
    std::filesystem::create_directories(directory);
    for (const Seed& seed : seeds) {
        WriteFileBytes((directory / seed.name).string(), seed.bytes);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    WriteSeeds(root / "old_printshop", SmallSeeds(OldPrintShop));
    WriteSeeds(root / "new_printshop", SmallSeeds(NewPrintShop));
    WriteSeeds(root / "old_printmaster", SmallSeeds(OldPrintMaster));
    WriteSeeds(root / "printpartner", PartnerSeeds());
    WriteSeeds(root / "file_faults", FaultSeeds());
    WriteSeeds(root / "path_rules", PathSeeds());
    WriteSeeds(root / "editing", EditingSeeds());
    WriteSeeds(root / "export", ExportSeeds());
    WriteSeeds(root / "extract", ExtractSeeds());
    WriteSeeds(root / "pack_image", PackImageSeeds());
    return 0;
}
