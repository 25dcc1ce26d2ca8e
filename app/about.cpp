// The About command: what the program reads and does, its licence and where its maker can be
// found, in an information box.
#include <cstdio>

#include "app/main_window.h"
#include "common/program.h"

namespace {

constexpr const char kAboutFormat[] =
    "ARTWHEEL(C) is a simple \"Old PrintShop\" Graphics Utility Program that allows you to "
    "view \"Old PrintShop\" Clip Art (.DAT and .NAM Files) in Windows, and to Copy the "
    "current Clip to the Windows ClipBoard. You can then Paste the Clip into your favorite "
    "Windows Paint Program or Word Processor.\n\n"
    "ARTWHEEL(C) also reads \"New PrintShop\" Clip Art (.POG and .PNM Files), \"Old "
    "PrintMaster\" Clip Art (.SHP and .SDR Files), and \"Old PrintPartner\" Clip Art "
    "(Uncompressed .GPH Files).\n"
    "Read the ARTWHEEL(C) Help File for additional features.\n\n"
    "ARTWHEEL is free to use and to copy, as long as it is passed on whole and unchanged and "
    "nothing is asked for it. It comes without any warranty.\n\n"
    "Comments, questions and news of our other programs:\n"
    "\t\t%s\n"
    "\t\t%s\n";

// The fixed text and the maker's name and address with room to spare.
constexpr size_t kAboutTextSize = sizeof kAboutFormat + 256;

}  // namespace

int16_t ShowAbout(HWND window) {
    char text[kAboutTextSize];
    std::snprintf(text, sizeof text, kAboutFormat, kMakerCompany, kMakerWebAddress);
    MessageBox(window, text, kDefaultCaption, MB_OK | MB_ICONINFORMATION);
    return 0;
}
