// The twelve command ids that the menus and the accelerator keys send as WM_COMMAND.
// A key and the menu item for the same id behave alike in every state.
#pragma once

#include "platform/windows.h"

constexpr WPARAM kCommandLoadLibrary = 256;
constexpr WPARAM kCommandChangeText = 257;
constexpr WPARAM kCommandSaveToLibrary = 258;
constexpr WPARAM kCommandExportToBmp = 259;
constexpr WPARAM kCommandNext = 260;
constexpr WPARAM kCommandCopy = 261;
constexpr WPARAM kCommandThinCopy = 262;
constexpr WPARAM kCommandSmallCopy = 263;
constexpr WPARAM kCommandHelp = 264;
constexpr WPARAM kCommandAbout = 265;
constexpr WPARAM kCommandDeleteClip = 272;
constexpr WPARAM kCommandExit = 273;
