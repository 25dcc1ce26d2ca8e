// Reading a whole file through a DOS-style stream, a byte at a time as the PrintPartner
// reader does.
#include "tests/support/stream_contents.h"

#include "platform/dos.h"

std::string ReadThroughStream(const std::string& path) {
    DosStream* stream = StreamOpen(path.c_str(), "rb");
    if (stream == nullptr) return "<none>";
    std::string content;
    for (int c = StreamGetc(stream); c != kStreamEof; c = StreamGetc(stream)) {
        content += static_cast<char>(c);
    }
    StreamClose(stream);
    return content;
}
