// The remains of an append killed while it wrote, made by hand beside a pair: its intent
// record and the bytes it had written, for the tests of every program that settles them.
#pragma once

#include <string>

#include "platform/dos.h"

enum class KilledAt {
    Pictures,    // half way through its picture: half a picture, no name
    AfterNames,  // after its last byte, before it removed its record: the append is whole
};

// Writes the record of an append of one picture (PatternedSmallPicture(90), named "KIWI")
// beside the pair, and what the append had written when it was killed there. With hold, the
// record stays open and locked, as a running append holds it, and is returned (else null).
DosStream* LeaveKilledAppend(const std::string& dataPath, const std::string& namesPath,
                             KilledAt at, bool hold = false);
