// Reading a library's files under shared locks: the proof that the files locked are the
// library's, and the wait for a delete running beside it. No desktop calls.
#include "core/locked_reads.h"

#include "core/interrupted_delete.h"

bool DescriptorStillNamed(int16_t descriptor, const char* path) {
    DosFileIdentity locked;
    DosFileIdentity named;
    return DosIdentifyDescriptor(descriptor, &locked) && DosIdentifyFile(path, &named) &&
           locked == named;
}

bool StreamStillNamed(DosStream* stream, const char* path) {
    DosFileIdentity locked;
    DosFileIdentity named;
    return DosIdentifyStream(stream, &locked) && DosIdentifyFile(path, &named) &&
           locked == named;
}

namespace {

DeleteBeside StandingNow(const char* libraryPath, char* backupPath, size_t capacity) {
    if (InterruptedDeleteStands(libraryPath, backupPath, capacity)) return DeleteBeside::Stands;
    backupPath[0] = '\0';
    return DeleteBeside::None;
}

}  // namespace

DeleteBeside WaitForDeleteBeside(const char* libraryPath, char* backupPath, size_t capacity) {
    if (StandingNow(libraryPath, backupPath, capacity) == DeleteBeside::None) {
        return DeleteBeside::None;
    }
    // A backup this user may not open is taken as it stands.
    DosStream* backup = StreamOpen(backupPath, "rb");
    if (backup == nullptr) return StandingNow(libraryPath, backupPath, capacity);
    const bool had = StreamLock(backup, kDosLockShared) == 0;
    StreamClose(backup);
    if (!had) return DeleteBeside::Running;
    return StandingNow(libraryPath, backupPath, capacity);
}
