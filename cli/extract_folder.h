// The pictures of every library in a folder, each library into a folder of its own, for
// artwheel-extract --all.
#pragma once

#include <string>

#include "cli/extract_library.h"

// Writes the pictures of each library in folder into a folder of its own in pictureFolder
// (folder when empty), named as PictureFolderName says (DEMO.DAT gives DEMO-DAT), up to jobs libraries at once
// through the batch engine. True when there was at least one library and every one was
// done; every problem has been reported, in the folder's order.
bool ExtractFolder(const std::string& folder, const std::string& pictureFolder,
                   const ExtractOptions& options, unsigned jobs);
