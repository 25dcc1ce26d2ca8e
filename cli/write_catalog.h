// The catalog of a folder of libraries: each library's pictures as artwheel-extract writes
// them, and one web page, index.html, that shows them all.
#pragma once

#include <string>

struct CatalogOptions {
    bool force = false;  // an existing catalog may be replaced
    bool svg = false;    // a traced SVG drawing beside each PNG, offered by the large view
};

// The folder a catalog goes to by default: "catalog" in the folder of libraries.
std::string DefaultCatalogFolder(const std::string& folder);

// Writes the catalog of every library in folder into catalogFolder (made when missing), up
// to jobs libraries at once through the batch engine. The pictures go into a folder of the
// catalog's that the page in place does not use, each library's into a folder named after
// its picture-data file, and index.html, put in place last in one step, shows them: a run
// killed at any moment leaves the old catalog or the new one, whole. An existing index.html
// is replaced only with force. True when every library and the page were written; every
// problem has been reported.
bool WriteCatalog(const std::string& folder, const std::string& catalogFolder,
                  const CatalogOptions& options, unsigned jobs);
