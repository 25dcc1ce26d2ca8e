// The closing paragraphs of the editing refusals, written once: the feature's purpose in
// the maker's lesson plans, and the maker's web site on a line of its own.
#include "editing/lesson_plan_refusal.h"

#include <cstdio>

#include "common/program.h"

void ShowLessonPlanRefusal(HWND window, const char* opening, const char* purpose) {
    std::snprintf(gSharedText, kSharedTextSize,
                  "%s\n\n"
                  "ArtWheel includes this feature mainly to %s custom ENGLISH vocabulary lesson "
                  "plans for the children's programs of %s that use the \"Old PrintShop\" "
                  "graphics format.\n\n"
                  "You will find those programs on the web site of %s:\n\n%s\n",
                  opening, purpose, kMakerCompany, kMakerCompany, kMakerWebAddress);
    MessageBox(window, gSharedText, kDefaultCaption, MB_ICONHAND | MB_OK);
}
