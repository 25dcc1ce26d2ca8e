// The Qt menu bar of a desktop window, built from the core's menu of that window and
// wrapped onto rows as Windows wraps a bar that does not fit.
#pragma once

#include <QList>
#include <QMenuBar>
#include <QWidget>

#include "platform/windows.h"

// The menu's items in order, as one Qt menu bar for each row: like Windows, a bar whose
// items do not fit the window's width wraps onto further rows. Drop-downs, separators and
// commands, which post WM_COMMAND(id, 0) to the window when chosen; the text after a tab
// stands at the right edge of a drop-down, and no key is registered for it.
QWidget* BuildMenuRows(HMENU menu, HWND window, int width);
QList<QMenuBar*> MenuRowsOf(const QWidget* rows);
