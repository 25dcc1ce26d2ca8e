// What a stream that only reads holds: the bytes read ahead of its readers, in large pieces
// at the offset it keeps (pread), so that reading and seeking cost no call beyond the reads.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/dos_stream_record.h"

// The offset the stream's readers stand at: where the bytes held begin, plus those taken.
static off_t ReaderOffset(const DosStream& stream) {
    return stream.place - static_cast<off_t>(stream.held - stream.next);
}

size_t ReadAhead(DosStream* stream, char* bytes, size_t count) {
    size_t moved = 0;
    // The end once found stands until a seek, as for the host's streams: a reader that asks
    // again costs no call.
    while (moved < count && !(stream->atEnd && stream->next == stream->held)) {
        if (stream->next < stream->held) {
            const size_t take = std::min(stream->held - stream->next, count - moved);
            std::memcpy(bytes + moved, stream->buffer.data() + stream->next, take);
            stream->next += take;
            moved += take;
            continue;
        }
        // A piece as large as the buffer goes straight to the reader.
        const size_t left = count - moved;
        const bool direct = left >= stream->buffer.size();
        char* into = direct ? bytes + moved : stream->buffer.data();
        const ssize_t got =
            pread(stream->descriptor, into, direct ? left : stream->buffer.size(), stream->place);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;  // a failure, which is no end of the file
        if (got == 0) {
            stream->atEnd = true;
            break;
        }
        stream->place += got;
        if (direct) {
            moved += static_cast<size_t>(got);
        } else {
            stream->next = 0;
            stream->held = static_cast<size_t>(got);
        }
    }
    return moved;
}

int SeekReadAhead(DosStream* stream, off_t offset, int whence) {
    off_t base = 0;
    if (whence == SEEK_CUR) base = ReaderOffset(*stream);
    if (whence == SEEK_END) {
        struct stat info {};
        if (fstat(stream->descriptor, &info) != 0) return -1;
        base = info.st_size;
    }
    const off_t target = base + offset;
    if (target < 0) return -1;
    stream->atEnd = false;
    // A move on from where the readers stand, as over a picture's rows, stays within one pass
    // and among the bytes held; a seek to an offset of its own starts over, and reads the file
    // as it stands now, which another program may have changed.
    const off_t heldStart = stream->place - static_cast<off_t>(stream->held);
    if (whence == SEEK_CUR && target >= heldStart && target <= stream->place) {
        stream->next = static_cast<size_t>(target - heldStart);
        return 0;
    }
    stream->next = 0;
    stream->held = 0;
    stream->place = target;
    return 0;
}
