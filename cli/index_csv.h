// index.csv, the list of a library's pictures that artwheel-extract writes beside their PNG
// files and artwheel-pack reads their names back from: one line a picture, RFC 4180 quoting.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr char kIndexFileName[] = "index.csv";
inline constexpr char kIndexHeading[] = "index,name,file,width,height\r\n";

// One line: the picture's index, its name and file name (both UTF-8), width and height.
std::string IndexLine(uint32_t index, const std::string& name, const std::string& file,
                      uint32_t width, uint32_t height);

// The names of an index.csv's text by the files they belong to, each file name with its
// ASCII letters in lower case; lines without both fields are passed over.
std::map<std::string, std::string> IndexNamesByFile(const std::string& text);
// The key IndexNamesByFile gives a file name.
std::string IndexKey(const std::string& file);

// One line of an index.csv read back: the picture's index, name, file name (empty for a
// picture without area), width and height.
struct IndexEntry {
    uint32_t index = 0;
    std::string name;
    std::string file;
    uint32_t width = 0;
    uint32_t height = 0;
};
// The lines of an index.csv's text in order; lines without every column are passed over.
std::vector<IndexEntry> IndexEntries(const std::string& text);
