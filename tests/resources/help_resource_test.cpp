// The help document "ARTWHEEL.HLP": found by its file name as the help request names it,
// covering every command, every library file and the maker's address, in plain columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program.h"
#include "platform/core/resource_table.h"
#include "tests/support/resource_bytes.h"

namespace {

std::string HelpText(const char* name) {
    std::optional<std::vector<uint8_t>> bytes = ReadProgramResource(name, kHelpResourceType);
    if (!bytes) return {};
    return std::string(bytes->begin(), bytes->end());
}

TEST(HelpResource, IsFoundByTheHelpFileNameInAnyCase) {
    EXPECT_FALSE(HelpText("ARTWHEEL.HLP").empty());
    EXPECT_EQ(HelpText("artwheel.hlp"), HelpText("ARTWHEEL.HLP"));
}

TEST(HelpResource, NamesEveryCommandLibraryFileAndProgramAndTheMakersAddress) {
    const std::string text = HelpText("ARTWHEEL.HLP");
    const char* const mentions[] = {
        "F7", "Load Library", "F2", "neXt", "F3", "Copy", "F4", "ThinCopy", "F5", "SmallCopy",
        "F8", "Change Text", "F9", "Save to Library", "DEL", "Delete Current Clip", "F10",
        "Export Library to BMP", "F1", "Help", "F6", "ABout", "ESC", "Exit",
        "\"Old PrintShop\"", ".DAT", ".NAM", "\"New PrintShop\"", ".POG", ".PNM",
        "\"Old PrintMaster\"", ".SHP", ".SDR", "\"Old PrintPartner\"", ".GPH",
        kMakerWebAddress, "artwheel-sheet", "artwheel-extract", "artwheel-pack",
        "artwheel-catalog",
    };
    for (const char* mention : mentions) {
        EXPECT_NE(text.find(mention), std::string::npos) << mention;
    }
}

// The tables are lined up with spaces; a tab would jump to a stop that no fixed-width
// font agrees with.
TEST(HelpResource, LinesUpItsColumnsWithSpacesOnly) {
    const std::string text = HelpText("ARTWHEEL.HLP");
    EXPECT_EQ(text.find('\t'), std::string::npos);
}

}  // namespace
