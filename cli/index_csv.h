// index.csv, the list of a library's pictures that artwheel-extract writes beside their PNG
// files (and SVG drawings) and artwheel-pack reads their names back from: one line a
// picture, RFC 4180 quoting.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

inline constexpr char kIndexFileName[] = "index.csv";
inline constexpr char kIndexHeading[] = "index,name,file,width,height\r\n";
// The heading of an index whose pictures have SVG drawings too: their files in the last
// column. A reader finds every column by its name, so it reads either form.
inline constexpr char kIndexHeadingWithDrawings[] = "index,name,file,width,height,svg\r\n";

// One line: the picture's index, its name and file name (both UTF-8), width and height.
std::string IndexLine(uint32_t index, const std::string& name, const std::string& file,
                      uint32_t width, uint32_t height);
// The same with the drawing's file name last, for an index with drawings.
std::string IndexLine(uint32_t index, const std::string& name, const std::string& file,
                      uint32_t width, uint32_t height, const std::string& drawing);

// The names of an index.csv's text by the files they belong to, each file name with its
// ASCII letters in lower case; lines without both fields are passed over.
std::map<std::string, std::string> IndexNamesByFile(const std::string& text);
// Every file an index.csv's text lists, images and drawings, by IndexKey.
std::set<std::string> IndexListedFiles(const std::string& text);
// The drawings alone.
std::set<std::string> IndexDrawingFiles(const std::string& text);
// The key IndexNamesByFile gives a file name.
std::string IndexKey(const std::string& file);

// One line of an index.csv read back: the picture's index, name, file name (empty for a
// picture without area), width and height, and its drawing's file name in an index with
// drawings.
struct IndexEntry {
    uint32_t index = 0;
    std::string name;
    std::string file;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string drawing;
};
// The lines of an index.csv's text in order; lines without one of the first five columns are
// passed over.
std::vector<IndexEntry> IndexEntries(const std::string& text);

// The name a picture file carries without an index beside it: extract's NNNN-NAME.png gives
// NAME, any other file its name without the extension.
std::string NameOfPictureFile(const std::string& file);
