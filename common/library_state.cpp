// The one record of the open library. It starts in the reset state that CloseLibrary
// returns it to: nothing open, the small picture's display geometry.
#include "common/library_state.h"

LibraryState gLibrary;
