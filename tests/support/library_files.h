// Test helpers that write small picture libraries of every format into a fresh temporary
// directory: pictures given as bytes, names as padded texts, truncated files, GPH headers.
//
// Everything is built from the record layouts in common/picture_records.h, the table of
// formats (core/library_formats.h) and common/partner_header.h, so a test states only what is special about its library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/library_state.h"
#include "tests/support/temp_directory.h"

using Bytes = std::vector<uint8_t>;

void WriteFileBytes(const std::string& path, const Bytes& bytes);
// The whole file; empty when it cannot be read.
Bytes ReadFileBytes(const std::string& path);
bool FileOnDisk(const std::string& path);

// count bytes that differ from one seed to the next: byte i is (seed * 41 + i * 7 + 1) & 0xFF.
Bytes PatternBytes(size_t count, uint8_t seed);
// A 572-byte small picture filled with one byte (0 is white).
Bytes SmallPicture(uint8_t fill = 0);
// A 572-byte small picture of PatternBytes, so that each picture of a library is told apart.
Bytes PatternedSmallPicture(uint8_t seed);
// The first length bytes of bytes (all of them when it is shorter).
Bytes Truncated(const Bytes& bytes, size_t length);
Bytes Concatenated(const std::vector<Bytes>& parts);

// A 16-byte name record: text (cut at 16 bytes) followed by pad bytes.
Bytes NameRecord(const std::string& text, uint8_t pad = ' ');
// A names file: one NameRecord for each name, padded with pad.
Bytes NamesFileBytes(const std::vector<std::string>& names, uint8_t pad = ' ');

// The framing bytes the helpers write where a container has some (the .POG header, the .SHP
// prefix and trailer); nonzero, so a reader that fails to skip them shows wrong pixels.
constexpr uint8_t kFramingFill = 0xA5;

// A picture-data file of format (OldPrintShop, NewPrintShop or OldPrintMaster) holding
// the pictures in order, each written as given and framed as the container requires.
Bytes DataFileBytes(LibraryFormat format, const std::vector<Bytes>& pictures);

// Three patterned pictures, told apart by their seeds 1, 2 and 3.
std::vector<Bytes> ThreePatternedPictures();

// The two files of a small-picture library.
struct SmallLibraryPaths {
    std::string dataPath;
    std::string namesPath;
};
// Writes directory/baseName + the format's extensions (upper case, as the program derives
// them): DataFileBytes(format, pictures) and NamesFileBytes(names).
SmallLibraryPaths WriteSmallLibrary(const std::string& directory, const std::string& baseName,
                                    LibraryFormat format, const std::vector<Bytes>& pictures,
                                    const std::vector<std::string>& names);
// The library many tests start from: directory/ANIMALS in format, the three patterned
// pictures named CAT, DOG and OWL.
SmallLibraryPaths WriteAnimalsLibrary(const std::string& directory,
                                      LibraryFormat format = OldPrintShop);
// The same with the files' contents given whole, for truncated or odd files.
SmallLibraryPaths WriteSmallLibraryFiles(const std::string& directory,
                                         const std::string& baseName, LibraryFormat format,
                                         const Bytes& dataFile, const Bytes& namesFile);

// One picture of a PrintPartner file. Fields are written as given: nameLength need not
// match name, and bitmap need not hold rows * bytesPerRow bytes.
struct PartnerPicture {
    uint8_t nameLength = 0;
    std::string name;  // stored from header offset 1, cut at 20 bytes, zero-padded
    uint8_t type = 1;
    uint8_t rows = 0;
    uint8_t bytesPerRow = 0;
    Bytes bitmap;
};
// A well-formed picture: nameLength = name's length, bitmap of PatternBytes(rows *
// bytesPerRow, seed).
PartnerPicture MakePartnerPicture(const std::string& name, uint8_t rows, uint8_t bytesPerRow,
                                  uint8_t seed);
// The 24-byte PartnerPictureHeader of picture.
Bytes PartnerHeaderBytes(const PartnerPicture& picture);
// "PrintPartner", some skipped bytes, then the 0x1A that ends the preamble.
Bytes DefaultPartnerPreamble();
// preamble, then each picture's header and bitmap, then trailing.
Bytes PartnerFileBytes(const std::vector<PartnerPicture>& pictures,
                       const Bytes& preamble = DefaultPartnerPreamble(),
                       const Bytes& trailing = {});
// Writes directory/baseName + ".GPH" and returns its path.
std::string WritePartnerLibrary(const std::string& directory, const std::string& baseName,
                                const std::vector<PartnerPicture>& pictures,
                                const Bytes& preamble = DefaultPartnerPreamble(),
                                const Bytes& trailing = {});
