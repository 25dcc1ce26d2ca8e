// The four library formats and the records they hold, as every reader and writer of the
// core names them.
#pragma once

#include "common/library_format.h"
#include "common/picture_records.h"
