// What a file holds as the program's file services read it, so that the platform's tests
// see a file through the same case-insensitive lookup the program uses.
#pragma once

#include <string>

// The whole content of the file read through a "rb" stream, or "<none>" when it will not open.
std::string ReadThroughStream(const std::string& path);
