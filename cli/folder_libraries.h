// The libraries of a folder for a folder run: the folder listed once, its files matched
// without regard to letter case from that listing, each library once whichever of its
// files are there.
#pragma once

#include <string>
#include <vector>

#include "common/library_state.h"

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

// For each library its picture-data file's name with its extension cut, or, where two
// libraries would share that name (DEMO.DAT and DEMO.POG), with its extension whole. A
// library whose picture-data file is missing is named after its first file instead.
std::vector<std::string> NamesAfterDataFiles(const std::vector<FolderLibrary>& libraries);
