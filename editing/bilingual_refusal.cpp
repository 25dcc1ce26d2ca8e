// The bilingual refusal: what every editing command shows when its target is tied to a
// bilingual support set.
#include <cstdio>

#include "common/program.h"
#include "editing/bilingual_refusal.h"
#include "editing/lesson_plan_refusal.h"

namespace {

constexpr size_t kBilingualOpeningSize = 256;

}  // namespace

void ShowBilingualRefusal(HWND window) {
    char opening[kBilingualOpeningSize];
    std::snprintf(opening, sizeof opening,
                  "Sorry... the .DAT or .NAM file that you wish to modify may be linked to a "
                  "BILINGUAL support library from %s. Try working on a copy if you absolutely "
                  "must modify this file.",
                  kMakerCompany);
    ShowLessonPlanRefusal(window, opening, "support");
}
