// The libraries of a folder for a folder run: the folder listed once, its files matched
// without regard to letter case from that listing, each library once whichever of its
// files are there.
#pragma once

#include <string>
#include <vector>

#include "core/library_formats.h"

struct FolderLibrary {
    std::string file;  // the first of its files in name order
    LibraryFormat format;
    std::string dataName;  // its picture-data file (the .GPH file) as stored; empty: missing
};

// folder/name, without doubling a separator the folder ends in.
std::string InFolder(const std::string& folder, const std::string& name);

// The libraries of every format in folder, in the order of their first files' names. False
// when the folder cannot be read.
bool FindFolderLibraries(const std::string& folder, std::vector<FolderLibrary>& libraries);

// The folder artwheel-extract writes a library's pictures to, one extract or --all: its
// picture-data file's stored name with '-' for the dot (DEMO.DAT gives DEMO-DAT), so that it is
// never a library file's name nor another library's folder.
std::string PictureFolderName(const std::string& dataName);
// That folder for each library of a folder run (of its first file where its picture-data file
// is missing), so that extract --all and the catalog write the same folders.
std::vector<std::string> PictureFolderNames(const std::vector<FolderLibrary>& libraries);

// The library artwheel-pack --all makes of such a folder: its name with the dot back and
// the format of that extension (DEMO-POG gives DEMO.POG, a "New PrintShop" library; DEMO.POG
// as well); any other folder NAME gives NAME.DAT.
struct PackedLibrary {
    std::string file;
    LibraryFormat format;
};
PackedLibrary LibraryOfPictureFolder(const std::string& folderName);

// For each library a name for what a run makes of it: its picture-data file's stored name
// with extension in place of its own, or, where two libraries would share that name
// (DEMO.DAT and DEMO.POG), with extension after its whole name. Empty for a library whose
// picture-data file is missing, and, with smallPicturesOnly, for a .GPH library.
std::vector<std::string> NamesAfterDataFiles(const std::vector<FolderLibrary>& libraries,
                                             const std::string& extension,
                                             bool smallPicturesOnly);
