// How a Windows message-box style is shown as a Qt message box: icon, buttons, the default
// button, and the answer given back.
#pragma once

#include <QMessageBox>

#include "platform/windows.h"

struct MessageBoxStyle {
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;  // the first button, as on Windows
    bool staysOnTop;                             // MB_SYSTEMMODAL
};

MessageBoxStyle MessageBoxStyleFor(UINT flags);
// IDOK, IDCANCEL, IDYES or IDNO for the button pressed.
int16_t MessageBoxAnswer(QMessageBox::StandardButton button);
