// The catalog's web page, index.html, as text: the libraries' sections with a figure for
// each picture, and the page around them with its search, keyboard and large view inline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One picture as the page shows it, from its library's index.csv.
struct CatalogPicture {
    uint32_t index = 0;
    std::string name;  // UTF-8
    std::string file;  // its PNG file's name; empty for a picture without area
    uint32_t width = 0;
    uint32_t height = 0;   // rows as stored
    std::string drawing;  // its traced SVG drawing's file name, beside the PNG; empty: none
};

// One library's section of the page.
struct CatalogLibrary {
    std::string file;    // the library's file, for its heading (bytes as stored)
    std::string folder;  // its pictures' folder, relative to index.html, '/' between parts
    bool rowsTwice = false;  // the window shows every row twice (PrintPartner pictures)
    std::vector<CatalogPicture> pictures;
};

// text with &, <, >, " and ' as character references: safe as element text and as a quoted
// attribute value.
std::string EscapedHtml(const std::string& text);

// A relative URL for path, whose parts are separated by '/': every byte but letters,
// digits and "-._~" percent-encoded, so that '#', '%', '?', spaces and UTF-8 reach the file
// they name.
std::string UrlOfPath(const std::string& path);

// The section of one library: a heading with its file and picture count, then a figure for
// each picture, linked to its PNG file.
std::string CatalogSection(const CatalogLibrary& library);

// The page before the sections: title, styles, the search box. pictureFolder is the
// folder the page's pictures are in, kept in the page for the next run to find.
std::string CatalogPageStart(const std::string& title, const std::string& pictureFolder);
// The page after the sections: the large view and the script.
std::string CatalogPageEnd();

// The folder of pictures that the page text names, or empty when it names none.
std::string PictureFolderOfPage(const std::string& page);
