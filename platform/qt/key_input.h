// The user's keys in a desktop window, turned into the WM_KEYDOWN and WM_KEYUP messages from
// which the core's accelerator table makes commands.
#pragma once

#include <optional>

#include "platform/windows.h"

// The virtual key of a Qt key, for the keys the program and its dialogs use: F1 to F10,
// Esc, Delete, Return, Tab, letters and digits.
std::optional<WPARAM> VirtualKeyOf(int qtKey);

// Installs, once, the application-wide filter that takes these keys in desktop windows
// before any Qt shortcut does (F1 for What's This, F10 for the menu bar).
void InstallKeyInput();
