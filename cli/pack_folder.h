// The images of every folder in a folder, each packed into a library of its own, for
// artwheel-pack --all.
#pragma once

#include <string>

// For each folder in folder that holds PNG images (NAME.png in any letter case), appends its
// images in name order to the library NAME.DAT/NAME.NAM in libraryFolder (folder when empty;
// made when missing),
// up to jobs folders at once through the batch engine; as artwheel-extract --all writes a
// folder of pictures for each library, this gives each back. True when there was at least
// one such folder and every one was packed; every problem has been reported, in order.
bool PackFolders(const std::string& folder, const std::string& libraryFolder, unsigned jobs);
