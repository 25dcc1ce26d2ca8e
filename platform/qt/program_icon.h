// The program's icon as Qt shows it: beside the caption of its windows and in its
// dialogs.
#pragma once

#include <QIcon>
#include <QImage>

#include "platform/windows.h"

// The icon's 32 x 32 pixels; a null image for a null icon.
QImage IconImage(HICON icon);
QIcon ProgramIcon(HICON icon);
