// The images of every folder in a folder, each packed into a library of its own, for
// artwheel-pack --all.
#pragma once

#include <string>

// For each folder in folder that holds PNG images (NAME.png in any letter case), makes the
// new library in libraryFolder (folder when empty; made when missing) of its images in name
// order, named and in the format its folder's name gives (LibraryOfPictureFolder: DEMO-POG
// gives DEMO.POG/DEMO.PNM, DEMO DEMO.DAT/DEMO.NAM; a folder of a .GPH library's pictures is
// named and skipped), up to jobs folders at once through the batch engine; as
// artwheel-extract --all writes a folder of pictures for each library, this gives each back.
// A library that stands already is named and left as it is (one a killed run left half made
// is settled first), and so is every entry that is not taken. True when there was at least
// one such folder and every one was packed; every problem has been reported, in order.
bool PackFolders(const std::string& folder, const std::string& libraryFolder, unsigned jobs);
