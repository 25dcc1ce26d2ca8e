// Writing small picture libraries of every format into temporary directories for tests,
// from pictures given as bytes and names given as texts.
#include "tests/support/library_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/partner_header.h"
#include "common/picture_records.h"
#include "core/library_formats.h"

// Replaces whatever the file held. An open that fails leaves the stream in a failed state, so the
// one check after the write throws for that too. The directory must already exist, as the stream
// does not create it.
void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// A file that cannot be opened reads as no bytes, just like an empty one; FileOnDisk tells the two
// apart.
Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileOnDisk(const std::string& path) { return std::filesystem::is_regular_file(path); }

// Each byte is 7 more than the one before, modulo 256, so the pattern repeats after 256 bytes.
// Seed 1 starts 42, 49, 56 and seed 2 starts at 83: pictures of different seeds differ at every
// position.
Bytes PatternBytes(size_t count, uint8_t seed) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(seed * 41 + i * 7 + 1);
    }
    return bytes;
}

Bytes SmallPicture(uint8_t fill) { return Bytes(kSmallPictureSize, fill); }

Bytes PatternedSmallPicture(uint8_t seed) { return PatternBytes(kSmallPictureSize, seed); }

// The first bytes are 42, 83 and 124, so a picture read from the wrong place in the library shows
// at once.
std::vector<Bytes> ThreePatternedPictures() {
    return {PatternedSmallPicture(1), PatternedSmallPicture(2), PatternedSmallPicture(3)};
}

// A length beyond the end gives all the bytes rather than reading past them.
Bytes Truncated(const Bytes& bytes, size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + std::min(length, bytes.size()));
}

Bytes Concatenated(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The record always has its full size: a longer text is cut, a shorter one is filled up with pad.
// No terminator is added, so a text that fills the record ends without one.
Bytes NameRecord(const std::string& text, uint8_t pad) {
    Bytes record(kNameRecordSize, pad);
    std::copy_n(text.begin(), std::min<size_t>(text.size(), kNameRecordSize), record.begin());
    return record;
}

Bytes NamesFileBytes(const std::vector<std::string>& names, uint8_t pad) {
    std::vector<Bytes> records;
    for (const std::string& name : names) {
        records.push_back(NameRecord(name, pad));
    }
    return Concatenated(records);
}

// Lays out the header, then each picture between its prefix and trailer, in the sizes the format
// gives. Framing bytes all hold kFramingFill, and pictures go in at whatever length they have, so
// a short one moves every later record forward.
Bytes DataFileBytes(LibraryFormat format, const std::vector<Bytes>& pictures) {
    Bytes file(DataFileHeaderSize(format), kFramingFill);
    for (const Bytes& picture : pictures) {
        file.insert(file.end(), RecordPrefixSize(format), kFramingFill);
        file.insert(file.end(), picture.begin(), picture.end());
        file.insert(file.end(), RecordTrailerSize(format), kFramingFill);
    }
    return file;
}

// Writes both files exactly as given, without checking that they agree, so a test can pass cut or
// mismatched bytes. Files already there under these names are overwritten.
SmallLibraryPaths WriteSmallLibraryFiles(const std::string& directory,
                                         const std::string& baseName, LibraryFormat format,
                                         const Bytes& dataFile, const Bytes& namesFile) {
    const std::string base = directory + "/" + baseName;
    SmallLibraryPaths paths{base + DataExtension(format), base + NamesExtension(format)};
    WriteFileBytes(paths.dataPath, dataFile);
    WriteFileBytes(paths.namesPath, namesFile);
    return paths;
}

// The two lists are laid out independently, so pictures and names may differ in number to make a
// pair that disagrees.
SmallLibraryPaths WriteSmallLibrary(const std::string& directory, const std::string& baseName,
                                    LibraryFormat format, const std::vector<Bytes>& pictures,
                                    const std::vector<std::string>& names) {
    return WriteSmallLibraryFiles(directory, baseName, format, DataFileBytes(format, pictures),
                                  NamesFileBytes(names));
}

SmallLibraryPaths WriteAnimalsLibrary(const std::string& directory, LibraryFormat format) {
    return WriteSmallLibrary(directory, "ANIMALS", format, ThreePatternedPictures(),
                             {"CAT", "DOG", "OWL"});
}

PartnerPicture MakePartnerPicture(const std::string& name, uint8_t rows, uint8_t bytesPerRow,
                                  uint8_t seed) {
    PartnerPicture picture;
    // The length is kept in one byte, so a name of 300 characters would be recorded as 44.
    picture.nameLength = static_cast<uint8_t>(name.size());
    picture.name = name;
    picture.rows = rows;
    picture.bytesPerRow = bytesPerRow;
    // The bitmap is exactly rows * bytesPerRow bytes, which matches the header as long as the
    // caller leaves both fields alone.
    picture.bitmap = PatternBytes(size_t{rows} * bytesPerRow, seed);
    return picture;
}

// Length, rows and bytes per row are taken from the fields as they stand, not worked out from the
// name and bitmap, so a test can change one to make a header that contradicts its data. Bytes not
// set here stay zero.
Bytes PartnerHeaderBytes(const PartnerPicture& picture) {
    Bytes header(partner_header::kSize, 0);
    header[partner_header::kNameLength] = picture.nameLength;
    // The name is cut at its field's capacity, which keeps it out of the fields beside it; the
    // length byte is not reduced to match.
    std::copy_n(picture.name.begin(), std::min(picture.name.size(), partner_header::kNameCapacity),
                header.begin() + partner_header::kName);
    header[partner_header::kType] = picture.type;
    header[partner_header::kRows] = picture.rows;
    header[partner_header::kBytesPerRow] = picture.bytesPerRow;
    return header;
}

Bytes DefaultPartnerPreamble() {
    const std::string text =
        std::string(kPartnerSignature, kPartnerSignatureLength) + " Graphics v1.0\r\n";
    Bytes preamble(text.begin(), text.end());
    preamble.push_back(kPartnerPreambleEnd);
    return preamble;
}

// Puts the preamble first, then each header directly followed by its bitmap, then the trailing
// bytes. Nothing marks where a picture ends, so a reader finds the next header only through the
// sizes in the one before.
Bytes PartnerFileBytes(const std::vector<PartnerPicture>& pictures, const Bytes& preamble,
                       const Bytes& trailing) {
    std::vector<Bytes> parts{preamble};
    for (const PartnerPicture& picture : pictures) {
        parts.push_back(PartnerHeaderBytes(picture));
        parts.push_back(picture.bitmap);
    }
    parts.push_back(trailing);
    return Concatenated(parts);
}

// This format keeps each name in its picture's header, so there is one file and one path to
// return, not a pair.
std::string WritePartnerLibrary(const std::string& directory, const std::string& baseName,
                                const std::vector<PartnerPicture>& pictures,
                                const Bytes& preamble, const Bytes& trailing) {
    const std::string path =
        directory + "/" + baseName + DataExtension(PrintPartner);
    WriteFileBytes(path, PartnerFileBytes(pictures, preamble, trailing));
    return path;
}
