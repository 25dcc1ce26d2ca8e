// Building the editing commands' messages, which name one file or several, in a buffer of
// the caller's without ever writing past it.
#pragma once

#include <cstddef>

#include "common/program.h"

// Room for a message that names up to three paths.
constexpr size_t kEditMessageSize = 3 * kPathCapacity + 512;

// Appends format, with path as its one argument, to the text already in text (a buffer of
// size bytes); what does not fit is left out.
void AppendToMessage(char* text, size_t size, const char* format, const char* path);
