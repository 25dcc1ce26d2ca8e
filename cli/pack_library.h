// Appending PNG images to an "Old PrintShop" library, as artwheel-pack does: every image
// checked and decoded first, then all of them appended in one go through the editing
// commands' own append.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "core/append_pictures.h"

// The longest file read as an image: far beyond any PNG of 88 x 52 pixels.
inline constexpr size_t kLargestImageFile = 16 * 1024 * 1024;

// Appends each image, in the order given, to the .DAT/.NAM pair that libraryPath names
// (its base with ".DAT" and ".NAM"; made when new). An image is refused, and nothing is
// written, unless it is a whole PNG of 88 x 52 pixels. Each picture is named by the
// index.csv beside its image when that lists it, else by the image's file name, converted to
// the code page and cut to a name record's 16 bytes. True when every image was appended;
// every problem has been reported. With NewPair the library must not stand yet (a killed
// run's half-made one is settled first).
bool PackImages(const std::string& libraryPath, const std::vector<std::string>& images,
                AppendTarget target = AppendTarget::AnyPair);

// The same for a folder run: the new library libraryPath (its folder open as folder for the
// run; null waits for storage as PackImages does) made of the images, its files put on
// storage and named together with the run's other libraries, and reported by the run then.
// A library that stands already is refused, one a killed run left half made settled first.
JobOutcome PackNewLibraryIn(DosFolder* folder, const std::string& libraryPath,
                            const std::vector<std::string>& images);

// The SVG drawings the index.csv in folder lists beside its images (the last column of an
// extract with --svg), by IndexKey: no images, and passed over without a word.
std::set<std::string> IndexedDrawings(const std::string& folder);
