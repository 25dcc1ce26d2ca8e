// The refusals of the editing commands share their closing paragraphs: what the feature
// is mainly for, and where the maker's lesson-plan programs are found.
#pragma once

#include "platform/windows.h"

// Shows opening, then the paragraph "ArtWheel includes this feature mainly to <purpose>
// custom ENGLISH vocabulary lesson plans ..." and the maker's web site, with the stop icon
// and an OK button, owned by window. Uses the shared text buffer.
void ShowLessonPlanRefusal(HWND window, const char* opening, const char* purpose);
