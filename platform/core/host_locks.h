// Advisory locks on host descriptors, shared by the descriptor and the stream services.
// Private to the core.
#pragma once

// Takes a shared or exclusive open-file-description lock on the whole file, trying again
// until kDosLockWaitMilliseconds have passed: 0 on success, -1 when it was not had.
int LockHostDescriptor(int hostDescriptor, int kind);
// One try, never waiting: 0 when had, kHostLockBusy when another open holds a lock on the
// file, -1 when the host refused the lock.
constexpr int kHostLockBusy = 1;
int TryLockHostDescriptor(int hostDescriptor, int kind);
