// Appending a formatted line to a message under construction; the buffer always stays
// terminated.
#include "editing/message_text.h"

#include <cstdio>
#include <cstring>

void AppendToMessage(char* text, size_t size, const char* format, const char* path) {
    const size_t used = strnlen(text, size - 1);
    std::snprintf(text + used, size - used, format, path);
}
